/*
 * Builds the start-up choice dialog: an owner-drawn list of actions with icons, a description
 * beside it, and a check box for showing the window again. One index ties everything together: row
 * i of the list, entry i of descriptions_, image i of ImageList and entry i of kActions belong to
 * the same action. The constructor creates the controls and images first and then calls
 * ApplyLanguage, which fills the list and the descriptions. Moving the selection only changes the
 * description; the choice itself is read by the caller from the list's index.
 */
#include "app/forms/start_actions.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {
namespace {

const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pTop", nullptr, 0, 0, 552, 44, "", 0, forms::kAlignTop, "HeaderPanel"},
    {forms::Make<forms::Label>, "lGreetingMessage", "pTop", 10, 6, 532, 32, "", 0, forms::kWordWrap | forms::kTransparent},
    {forms::Make<forms::Panel>, "pBottom", nullptr, 0, 244, 552, 36, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::CheckBox>, "cbStartWizard", "pBottom", 10, 9, 300, 18, "Show this window at startup"},
    {forms::Make<forms::Button>, "btnOk", "pBottom", 378, 6, 80, 24, "OK"},
    {forms::Make<forms::Button>, "btnCancel", "pBottom", 464, 6, 80, 24, "Cancel"},
    {forms::Make<forms::ListBox>, "lbActions", nullptr, 8, 52, 262, 184},
    {forms::Make<forms::Label>, "lDescription", nullptr, 282, 52, 262, 184, "", 0, forms::kWordWrap},
};

// Pairs two text ids with their English wording; ApplyLanguage passes each pair to Localize, one
// for the list row and one for the description.
struct ActionText {
  int id;
  const char* text;
  int description_id;
  const char* description;
};

// The order is part of the contract: SelectedAction returns a position in this table, and MakeIcon
// draws its pictures by the same positions. Moving an entry means moving its icon and whatever the
// caller does for that index.
const ActionText kActions[] = {
    {2610, "Start VCR", 2620,
     "This option starts the VCR mode. In this mode you can watch TV and record live video. It also offers several "
     "general TV options, e.g. scanning for channels, taking snapshots, multichannel preview etc."},
    {2611, "Playback video files", 2621,
     "This option starts the File mode. In this window you load AVI and MPEG files you want to play back and watch "
     "them consecutively. It is even possible to create and save your own favorite playlists, so that you can load "
     "and watch the included films or TV series over and over again."},
    {2612, "Explore the Filmarchive", 2622,
     "The Film Archive is used to organize your recorded video footage in different categories. You have the "
     "opportunity to add the clips to several default categories or create new ones. In this window you can preview "
     "the recorded material and directly add the files to a playlist. Furthermore, you have the opportunity to cut "
     "out annoying commercial breaks from the videos in the Film Cutter window. It offers an automatic ad detection "
     "which makes it easy to remove commercials from your favorite TV series."},
    {2613, "Configure timer", 2623,
     "The Timer displays a list of the programmed films or TV series you want to record. There is a simple way for "
     "programming the KIV: you can use the normal Timer like a common VCR which enables you to set the correct "
     "channel, TV program, date etc. manually."},
    {2614, "Prepare and burn CD or DVD", 2624,
     "In the KIV Authoring Wizard you can author the clips for creating a VCD, SVCD or DVD. You can choose files from "
     "the Film Archive and select a menu template for the disc you want to create. You have also the opportunity to "
     "specify a particular authoring method, such as creating an ISO image, creating folders, or directly burning "
     "the files to a CD or DVD."},
};

// Our own 32 x 32 icons, one per action: a screen, a play sign, a film
// strip, a clock and a disc.
HBITMAP MakeIcon(int index) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made compatible with the screen, not with dc: a new memory DC holds a monochrome
  // bitmap, and one made from it would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all = {0, 0, 32, 32};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const COLORREF colours[] = {RGB(40, 80, 160), RGB(30, 140, 60), RGB(150, 90, 30), RGB(170, 40, 40), RGB(90, 60, 150)};
  // The index must be 0 to 4, the range of the colour table; the switch's default branch draws
  // entry 4.
  HBRUSH fill = CreateSolidBrush(colours[index]);
  HPEN pen = CreatePen(PS_SOLID, 2, colours[index]);
  HGDIOBJ ob = SelectObject(dc, fill), op = SelectObject(dc, pen);
  switch (index) {
    case 0: Rectangle(dc, 3, 5, 29, 23); MoveToEx(dc, 10, 28, nullptr); LineTo(dc, 22, 28); break;
    case 1: { POINT tri[] = {{9, 5}, {26, 16}, {9, 27}}; Polygon(dc, tri, 3); break; }
    case 2: Rectangle(dc, 6, 2, 26, 30); break;
    case 3: SelectObject(dc, GetStockObject(WHITE_BRUSH)); Ellipse(dc, 3, 3, 29, 29);
            MoveToEx(dc, 16, 16, nullptr); LineTo(dc, 16, 7); MoveToEx(dc, 16, 16, nullptr); LineTo(dc, 23, 19); break;
    default: Ellipse(dc, 2, 2, 30, 30); SelectObject(dc, GetStockObject(WHITE_BRUSH)); Ellipse(dc, 12, 12, 20, 20); break;
  }
  // Punches the film strip's holes, 3 pixels high, at y = 4, 10, 16 and 22 along both edges. The
  // strip spans x from 6 to 26, so the columns at 8 and 21 lie inside it.
  if (index == 2) {
    RECT hole;
    for (int y = 4; y < 28; y += 6) {
      hole = {8, y, 11, y + 3}; FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      hole = {21, y, 24, y + 3}; FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
  }
  // The DC's first brush and pen go back before the deletes, since GDI objects must not be deleted
  // while selected. This also holds where a case has put the stock white brush in place of fill.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(fill);
  DeleteObject(pen);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

}  // namespace

TfKivStartActions::TfKivStartActions(forms::Component* owner, bool show_at_startup)
    : forms::Form(owner, "TfKivStartActions") {
  SetName("fKivStartActions");
  new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  forms::BuildLayout(*this, kLayout);
  lGreetingMessage = Find<forms::Label>("lGreetingMessage");
  lDescription = Find<forms::Label>("lDescription");
  lbActions = Find<forms::ListBox>("lbActions");
  cbStartWizard = Find<forms::CheckBox>("cbStartWizard");
  btnOk = Find<forms::Button>("btnOk");
  btnCancel = Find<forms::Button>("btnCancel");
  btnOk->SetModalResult(forms::mrOk);
  btnCancel->SetModalResult(forms::mrCancel);
  // Leaves room for a 32-pixel icon drawn 2 pixels below the top of the row, with 2 pixels to
  // spare.
  lbActions->SetItemHeight(36);
  lbActions->SetBackground(RGB(255, 255, 255));
  lbActions->OnDrawItem = [this](forms::ListBox* l, int i, HDC dc, const RECT& r, bool sel) { DrawItem(l, i, dc, r, sel); };
  lbActions->OnClick = [this](forms::Control*) { ShowDescription(); };
  // Selection moved with the keyboard needs its own hook, so the description follows the arrow
  // keys as well as the mouse.
  lbActions->OnKeyUp = [this](forms::ListBox*, WORD) { ShowDescription(); };
  // A double click goes through the OK button, so it closes the dialog with the same modal result.
  lbActions->OnDblClick = [this](forms::Control*) { btnOk->Click(); };
  ImageList = ImageList_Create(32, 32, ILC_COLOR24, 5, 0);
  for (int i = 0; i < 5; ++i) {
    HBITMAP icon = MakeIcon(i);
    // ImageList_Add copies the picture, so the icon bitmap is still ours and is deleted in each
    // round.
    ImageList_Add(ImageList, icon, nullptr);
    DeleteObject(icon);
  }
  SetClientSize(552, 280);
  Create();
  CenterOnScreen();
  ApplyLanguage();
  cbStartWizard->SetChecked(show_at_startup);
}

TfKivStartActions::~TfKivStartActions() {
  RaiseDestroy();
  if (ImageList) ImageList_Destroy(ImageList);
  if (fKivStartActions == this) fKivStartActions = nullptr;
}

// Rebuilds the list and descriptions_ together so their indexes keep matching. The selection
// returns to the first action on each call, and the description is refreshed by hand to go with
// it.
void TfKivStartActions::ApplyLanguage() {
  SetCaption(Localize(2600, "ACTIONS WIZARD"));
  cbStartWizard->SetCaption(Localize(2601, "Show this window at startup"));
  lGreetingMessage->SetCaption(Localize(2602, "Greeting message"));
  btnOk->SetCaption(Localize(2603, "OK"));
  btnCancel->SetCaption(Localize(2604, "Cancel"));
  lbActions->Clear();
  descriptions_.clear();
  std::vector<forms::ListItem> items;
  for (const ActionText& a : kActions) {
    items.push_back({Localize(a.id, a.text), nullptr});
    descriptions_.push_back(Localize(a.description_id, a.description));
  }
  lbActions->AddItems(items);
  lbActions->SetItemIndex(0);
  ShowDescription();
}

void TfKivStartActions::ShowDescription() {
  int i = lbActions->ItemIndex();
  // With no selection the index is -1 and the description keeps its last text.
  if (i >= 0 && i < static_cast<int>(descriptions_.size())) lDescription->SetCaption(descriptions_[i]);
}

// Paints one whole row, background included, in the system's highlight colours when selected.
void TfKivStartActions::DrawItem(forms::ListBox* l, int index, HDC dc, const RECT& r, bool selected) {
  SetBkMode(dc, TRANSPARENT);
  HBRUSH back = selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &r, back);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, forms::CurrentPainter().FontHandle(l->GetFont()));
  // The icon covers x from 3 to 35, so text starting at 45 leaves a gap of 10 pixels.
  RECT t = {r.left + 45, r.top + 12, r.right, r.bottom};
  std::string text = l->Item(index).text;
  // With a length of -1 the count includes the terminating zero: the text "OK" gives n = 3. The
  // second call therefore fits exactly, and DrawTextW stops at that zero.
  int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
  DrawTextW(dc, wide.c_str(), -1, &t, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  // A row without an image, or a list that could not be created, leaves just the text.
  if (ImageList && index < ImageList_GetImageCount(ImageList))
    ImageList_Draw(ImageList, index, dc, r.left + 3, r.top + 2, ILD_NORMAL);
}

}  // namespace kiv::app
