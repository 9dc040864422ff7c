/*
 * Shows an archive of films in three columns: the shelves, the films of the selected shelf, and a
 * preview. Nearly all control flow meets in lbCategoriesClick, which empties the film list,
 * refreshes the selected shelf and adds a row per film; the constructor, the shelf actions, the
 * folder watcher and SetCutterOpen call it with a null sender, which means refill and never edit.
 * Shelf entries and film rows hold raw COM references, so emptying a list also has to deal with
 * the references in it. gArchiveLock and FBusy keep a refill from being entered twice, and the
 * film list fills only while a watcher exists.
 */
#include "app/forms/film_archive.h"

#include "app/components/form_utils.h"
#include "app/forms/archive_rules.h"
#include "app/forms/category_name.h"
#include "app/forms/video_panel.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {

// Set by the constructor itself, and back to null when the archive engine is missing or the window
// is destroyed, so a non-null value means that a window exists.
TfKivFilmArchive* fKivFilmArchive = nullptr;
std::function<void(const std::string& path)> TfKivFilmArchive::AddToPlayList;
// Holds the caption, not the index, of the shelf to select when the window opens. The destructor
// writes it, the placement saves and loads it, and the constructor searches the list for it.
std::string gSelectedCategory;
// Being recursive, this lock does not stop the thread that already owns it. Re-entry on the same
// thread, for instance through ProcessMessages, is stopped by FBusy instead.
std::recursive_mutex gArchiveLock;

namespace {

using forms::Make;

// Places are set by Arrange; the table gives parents, captions and groups.
const forms::ControlDef kLayout[] = {
    {Make<forms::Panel>, "pTop", nullptr, 0, 0, 10, 34, "", 0, 0, "HeaderPanel"},
    {Make<forms::Label>, "lSearch", "pTop", 8, 9, 52, 18, "Search", 0, forms::kTransparent},
    {Make<forms::Edit>, "eSearch", "pTop", 62, 6, 220, 22},
    {Make<forms::SpeedButton>, "sbSearch", "pTop", 288, 5, 64, 24, "go >>", 0, forms::kDisabled},
    {Make<forms::Panel>, "pShelves", nullptr, 0, 0, 10, 10},
    {Make<forms::ListBox>, "lbCategories", "pShelves", 0, 0, 10, 10},
    {Make<forms::Edit>, "EditCategoryInplace", "pShelves", 0, 0, 100, 20, "", 0, forms::kHidden},
    {Make<forms::SpeedButton>, "sbShelfDelete", "pShelves", 4, 0, 60, 26, "Delete"},
    {Make<forms::SpeedButton>, "sbShelfNew", "pShelves", 68, 0, 60, 26, "New"},
    {Make<forms::SpeedButton>, "sbShelfExplore", "pShelves", 132, 0, 60, 26, "Explore"},
    {Make<forms::Panel>, "pSplitter1", nullptr, 0, 0, 5, 10},
    {Make<forms::Panel>, "pFilms", nullptr, 0, 0, 10, 10},
    {Make<forms::ListView>, "lvFilms", "pFilms", 0, 0, 10, 10},
    {Make<forms::SpeedButton>, "sbAddToPlayList", "pFilms", 4, 0, 40, 26, "+List", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbDelete", "pFilms", 46, 0, 40, 26, "Del", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbCut", "pFilms", 88, 0, 40, 26, "Cut", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbCopy", "pFilms", 130, 0, 40, 26, "Copy", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbPaste", "pFilms", 172, 0, 40, 26, "Paste", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbEditName", "pFilms", 214, 0, 40, 26, "Name", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbOpenInCutter", "pFilms", 256, 0, 40, 26, "Cutter", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbSortList", "pFilms", 0, 0, 34, 26, "List", 1},
    {Make<forms::SpeedButton>, "sbSortDetail", "pFilms", 0, 0, 34, 26, "Detail", 1, forms::kDown},
    {Make<forms::SpeedButton>, "sbSortTumb", "pFilms", 0, 0, 34, 26, "Icons", 1},
    {Make<forms::Panel>, "pSplitter2", nullptr, 0, 0, 5, 10},
    {Make<forms::Panel>, "pPreview", nullptr, 0, 0, 10, 10},
    {MakeVideoPanel, "pPreviewBackgrownd", "pPreview", 0, 0, 10, 10},
    {MakeVideoPanel, "pPreviewPanel", "pPreviewBackgrownd", 0, 0, 10, 10},
    {Make<forms::SpeedButton>, "sbStartPreview", "pPreview", 4, 0, 44, 26, "Play"},
    {Make<forms::SpeedButton>, "sbStopPreview", "pPreview", 50, 0, 44, 26, "Stop", 0, forms::kDisabled},
    {Make<forms::TrackBar>, "tbProgress", "pPreview", 96, 0, 100, 26, "", 0, forms::kDisabled},
    {Make<forms::SpeedButton>, "sbMute", "pPreview", 0, 0, 44, 26, "Mute", 0, forms::kAllowAllUp},
};

// The bar below each column fits a 26 pixel button with 3 pixels above and below it: 3 + 26 + 3 =
// 32. Arrange relies on this when it places buttons at list_h + 3.
constexpr int kTopHeight = 34, kBarHeight = 32, kSplitter = 5;

// The default shelf icon: a film box drawn in 60 x 42.
HBITMAP MakeShelfIcon() {
  // The bitmap is created from the screen DC because a new memory DC holds a monochrome bitmap,
  // and a bitmap compatible with that would have no colour. The caller owns the result and deletes
  // it.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 42);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all = {0, 0, 60, 42};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  HBRUSH box = CreateSolidBrush(RGB(60, 70, 120));
  RECT body = {6, 6, 54, 36};
  FillRect(dc, &body, box);
  DeleteObject(box);
  // x takes the values 9, 17, 25, 33, 41 and 49, so the last hole ends at 53, just inside the
  // right edge of the body at 54.
  for (int x = 9; x < 52; x += 8) {
    RECT hole = {x, 8, x + 4, 12};
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    hole = {x, 30, x + 4, 34};
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  RECT frame = {14, 14, 46, 28};
  FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // The bitmap has to leave the DC before it is returned, since a bitmap still selected into a DC
  // cannot be added to an image list.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

// A film strip icon of the film list's icon views.
HBITMAP MakeFilmIcon(int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all = {0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH strip = CreateSolidBrush(RGB(150, 90, 30));
  // All measures derive from size by integer division. For 32 the strip runs from x = 6 to 26,
  // with holes at 7 to 11 and 21 to 25; for 16 it runs from 3 to 13, with holes at 4 to 6 and 10
  // to 12.
  RECT body = {size / 5, 1, size - size / 5, size - 1};
  FillRect(dc, &body, strip);
  DeleteObject(strip);
  for (int y = 2; y < size - 2; y += size / 5 + 1) {
    RECT hole = {size / 5 + 1, y, size / 5 + 1 + size / 10 + 1, y + size / 10 + 1};
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    hole.left = size - size / 5 - 2 - size / 10, hole.right = hole.left + size / 10 + 1;
    FillRect(dc, &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

// Gives an empty string and sets ok to false when shelf is null or the call fails. A caller that
// must tell a failure from a shelf whose path is empty has to look at ok. SysFreeString accepts
// the null b of a failed call.
std::string ShelfPath(IArchiveShelf* shelf, bool* ok) {
  BSTR b = nullptr;
  *ok = shelf && SUCCEEDED(shelf->get_Path(&b));
  std::string s = *ok ? FromBstr(b) : std::string();
  SysFreeString(b);
  return s;
}

}  // namespace

// The new window is not stored here because its constructor registers it in fKivFilmArchive. When
// Usable is false the constructor has already reset that pointer, so deleting w leaves nothing
// behind and a later call tries again.
void OpenFilmArchive() {
  if (!fKivFilmArchive) {
    auto* w = new TfKivFilmArchive();
    if (!w->Usable()) {
      delete w;
      return;
    }
  }
  fKivFilmArchive->ShowForm();
}

// The order matters: BuildLayout makes the controls that BindHandlers attaches to, and both come
// before Create, whose placement load already presses view buttons and sets the list's style.
TfKivFilmArchive::TfKivFilmArchive() : forms::Form(nullptr, "TfKivFilmArchive") {
  SetName("fKivFilmArchive");
  new skins::SkinForm(this, "Form");
  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  FormPlacement->RestoreSize = true;
  FormPlacement->OnStateLoad = [this](TFormPlacement* p, TRegistryEx& r) { FormPlacementStateLoad(p, r); };
  FormPlacement->OnStateSave = [this](TFormPlacement* p, TRegistryEx& r) { FormPlacementStateSave(p, r); };
  EventHandler = new TKivEventHandler(this);
  EventHandler->SetName("EventHandler");
  TmrUpdateButtons = new forms::Timer(this, 250);
  TmrUpdateButtons->OnTimer = [this](forms::Timer* t) { TmrUpdateButtonsTimer(t); };
  BuildLayout();
  BindHandlers();
  SetClientSize(940, 520);
  fKivFilmArchive = this;
  Create();  // the placement loads here (FormPlacementStateLoad)
  lvFilms->SetAcceptFiles(true);
  lvFilms->SetEditLabels(true);
  // No list index equals -2, so the first click on a shelf fills the film list instead of opening
  // the caption editor.
  FLastShelfIndex = -2;
  FClipboardCopy = true;
  FBusy = FCutterOpen = false;
  FWatcher = nullptr;
  ApplyLanguage();
  // Without the engine's archive usable_ stays false, which makes OpenFilmArchive delete the
  // window and the destructor skip the watcher, preview and list cleanup.
  if (!gFilmArchive) {
    fKivFilmArchive = nullptr;
    return;
  }
  usable_ = true;
  EventHandler->Activate(gFilmArchive);
  // The engine takes the window handle as a long. Narrowing it is lossless because Windows keeps
  // only 32 significant bits in a window handle, also in 64-bit programs.
  gFilmArchive->put_PreviewParentHwnd(static_cast<long>(reinterpret_cast<LONG_PTR>(pPreviewPanel->Handle())));
  sbSortClick(nullptr);
  FillShelves();
  if (!gSelectedCategory.empty()) {
    // The first shelf with the remembered caption wins. If it was renamed or deleted in the
    // meantime, no entry is selected here.
    for (int i = 0; i < lbCategories->Count(); ++i)
      if (lbCategories->Item(i).text == gSelectedCategory) {
        lbCategories->SetItemIndex(i);
        break;
      }
  }
  // The watcher has to exist before the click that follows, because lbCategoriesClick reads films
  // only while FWatcher is set. That click also gives the watcher the shelf's path.
  StartWatcher("");
  lbCategoriesClick(nullptr);
}

// Clearing the flag first turns engine events still waiting in the GUI queue into no-ops. This
// matters because ClearFilms processes messages while the window is being taken apart.
TfKivFilmArchive::~TfKivFilmArchive() {
  *alive_ = false;
  if (usable_) {
    // The watcher goes first because its callback refills the very lists that are emptied below.
    StopWatcher();
    aPreviewStopExecute(nullptr);
    EventHandler->Deactivate();
    // The caption has to be copied before the list is emptied, and before RaiseDestroy, during
    // which FormPlacementStateSave writes it to the registry.
    int sel = lbCategories->ItemIndex();
    if (sel >= 0) gSelectedCategory = lbCategories->Item(sel).text;
    ClearObjectStrings(lbCategories);
    ClearFilms();
  }
  if (fKivFilmArchive == this) fKivFilmArchive = nullptr;
  RaiseDestroy();  // the placement saves (FormPlacementStateSave)
  if (ImageList) ImageList_Destroy(ImageList);
  if (FilmImages) ImageList_Destroy(FilmImages);
  if (FilmSmallImages) ImageList_Destroy(FilmSmallImages);
}

// Creates the controls from kLayout and then looks each one up by name, so renaming a control
// means changing both the table and the lookup here.
void TfKivFilmArchive::BuildLayout() {
  forms::BuildLayout(*this, kLayout);
  pTop = Find<forms::Panel>("pTop");
  pShelves = Find<forms::Panel>("pShelves");
  pFilms = Find<forms::Panel>("pFilms");
  pPreview = Find<forms::Panel>("pPreview");
  pPreviewBackgrownd = Find<forms::Panel>("pPreviewBackgrownd");
  pPreviewPanel = Find<forms::Panel>("pPreviewPanel");
  pSplitter1 = Find<forms::Panel>("pSplitter1");
  pSplitter2 = Find<forms::Panel>("pSplitter2");
  lSearch = Find<forms::Label>("lSearch");
  eSearch = Find<forms::Edit>("eSearch");
  EditCategoryInplace = Find<forms::Edit>("EditCategoryInplace");
  EditCategoryInplace->SetMaxLength(256);
  lbCategories = Find<forms::ListBox>("lbCategories");
  lbCategories->SetItemHeight(46);
  lbCategories->SetBackground(RGB(0xC0, 0xC0, 0xC0));
  lvFilms = Find<forms::ListView>("lvFilms");
  auto sb = [this](const char* n) { return Find<forms::SpeedButton>(n); };
  sbSearch = sb("sbSearch");
  sbShelfDelete = sb("sbShelfDelete");
  sbShelfNew = sb("sbShelfNew");
  sbShelfExplore = sb("sbShelfExplore");
  sbAddToPlayList = sb("sbAddToPlayList");
  sbDelete = sb("sbDelete");
  sbCut = sb("sbCut");
  sbCopy = sb("sbCopy");
  sbPaste = sb("sbPaste");
  sbEditName = sb("sbEditName");
  sbOpenInCutter = sb("sbOpenInCutter");
  sbSortList = sb("sbSortList");
  sbSortDetail = sb("sbSortDetail");
  sbSortTumb = sb("sbSortTumb");
  sbStartPreview = sb("sbStartPreview");
  sbStopPreview = sb("sbStopPreview");
  sbMute = sb("sbMute");
  tbProgress = Find<forms::TrackBar>("tbProgress");
  tbProgress->SetRange(0, 10000);
  tbProgress->SetHint("Scrubber for moving through a clip");

  // The widths are 160 for the name, 80 for size and duration and 260 for the path. Captions stay
  // empty until ApplyLanguage runs.
  for (int c = 0; c < 4; ++c) lvFilms->AddColumn("", c == 3 ? 260 : c == 0 ? 160 : 80);
  ImageList = ImageList_Create(60, 42, ILC_COLOR24, 1, 0);
  HBITMAP icon = MakeShelfIcon();
  // ImageList_Add copies the pixels, so the bitmap can be deleted at once. Its size equals the
  // list's cell size, which makes it exactly one image, at index 0.
  ImageList_Add(ImageList, icon, nullptr);
  DeleteObject(icon);
  FilmImages = ImageList_Create(32, 32, ILC_COLOR24, 1, 0);
  icon = MakeFilmIcon(32);
  ImageList_Add(FilmImages, icon, nullptr);
  DeleteObject(icon);
  FilmSmallImages = ImageList_Create(16, 16, ILC_COLOR24, 1, 0);
  icon = MakeFilmIcon(16);
  ImageList_Add(FilmSmallImages, icon, nullptr);
  DeleteObject(icon);
  lvFilms->SetImageLists(FilmImages, FilmSmallImages);

  // One row per action: where to store it, its name and group, the method it runs and the button
  // it drives. Play and Stop have no button here; BindHandlers connects theirs through OnClick.
  struct ActionRow {
    forms::Action** action;
    const char* name;
    const char* category;
    void (TfKivFilmArchive::*execute)(forms::Action*);
    forms::SpeedButton* button;
  };
  const ActionRow actions[] = {
      {&aShelfSearch, "aShelfSearch", "Shelf", &TfKivFilmArchive::aShelfSearchExecute, sbSearch},
      {&aShelfDelete, "aShelfDelete", "Shelf", &TfKivFilmArchive::aShelfDeleteExecute, sbShelfDelete},
      {&aShelfNew, "aShelfNew", "Shelf", &TfKivFilmArchive::aShelfNewExecute, sbShelfNew},
      {&aShelfExplore, "aShelfExplore", "Shelf", &TfKivFilmArchive::aShelfExploreExecute, sbShelfExplore},
      {&aFilmboxAddToPlayList, "aFilmboxAddToPlayList", "Filmbox", &TfKivFilmArchive::aFilmboxAddToPlayListExecute,
       sbAddToPlayList},
      {&aFilmboxDelete, "aFilmboxDelete", "Filmbox", &TfKivFilmArchive::aFilmboxDeleteExecute, sbDelete},
      {&aFilmBoxCut, "aFilmBoxCut", "Filmbox", &TfKivFilmArchive::aFilmBoxCutExecute, sbCut},
      {&aFilmBoxCopy, "aFilmBoxCopy", "Filmbox", &TfKivFilmArchive::aFilmBoxCopyExecute, sbCopy},
      {&aFilmBoxPaste, "aFilmBoxPaste", "Filmbox", &TfKivFilmArchive::aFilmBoxPasteExecute, sbPaste},
      {&aFilmBoxEditName, "aFilmBoxEditName", "Filmbox", &TfKivFilmArchive::aFilmBoxEditNameExecute, sbEditName},
      {&aFilmBoxOpenInCutter, "aFilmBoxOpenInCutter", "Filmbox", &TfKivFilmArchive::aFilmBoxOpenInCutterExecute,
       sbOpenInCutter},
      {&aPreviewPlay, "aPreviewPlay", "Preview", &TfKivFilmArchive::aPreviewPlayExecute, nullptr},
      {&aPreviewStop, "aPreviewStop", "Preview", &TfKivFilmArchive::aPreviewStopExecute, nullptr},
      {&aPreviewMute, "aPreviewMute", "Preview", &TfKivFilmArchive::aPreviewMuteExecute, sbMute},
  };
  for (const ActionRow& a : actions) {
    *a.action = new forms::Action(this);
    (*a.action)->SetName(a.name);
    (*a.action)->SetCategory(a.category);
    // The member pointer is copied because the lambda outlives the local table that a refers to.
    auto execute = a.execute;
    (*a.action)->OnExecute = [this, execute](forms::Action* act) { (this->*execute)(act); };
    if (a.button) a.button->SetAction(*a.action);
  }
  // These depend on a selection, a clipboard or a search text, none of which exists yet.
  // TmrUpdateButtonsTimer later sets the film actions.
  for (forms::Action* a : {aFilmboxAddToPlayList, aFilmboxDelete, aFilmBoxCut, aFilmBoxCopy, aFilmBoxPaste,
                           aFilmBoxEditName, aFilmBoxOpenInCutter, aShelfSearch})
    a->SetEnabled(false);
}

void TfKivFilmArchive::BindHandlers() {
  SetKeyPreview(true);
  OnKeyDown = [this](forms::Form* f, WORD& key, int shift) { FormKeyDown(f, key, shift); };
  OnClose = [this](forms::Form* f, forms::CloseAction& a) { FormClose(f, a); };
  // The columns have no automatic alignment; each size change recomputes the bounds of every
  // column.
  Messages[WM_SIZE] = [this](WPARAM, LPARAM) -> LRESULT {
    Arrange();
    return 0;
  };
  // Serves both splitter and film dragging, as the form holds the mouse capture during either.
  // Coordinates go through short because they turn negative when the mouse leaves the window to
  // the left or top.
  Messages[WM_MOUSEMOVE] = [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (splitting_) SplitterMouse(splitting_, WM_MOUSEMOVE, (short)LOWORD(lp));
    if (!dragging_) return 0;
    POINT p = {(short)LOWORD(lp), (short)HIWORD(lp)};
    MapWindowPoints(Handle(), lbCategories->Handle(), &p, 1);
    LRESULT hit = SendMessageA(lbCategories->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    RECT r;
    GetClientRect(lbCategories->Handle(), &r);
    // LB_ITEMFROMPOINT answers with the nearest entry even for a point outside and reports that in
    // the high word, so the low word counts as a target only when the high word is 0 and the point
    // lies in the list.
    bool over = PtInRect(&r, p) && !HIWORD(hit);
    SetCursor(LoadCursor(nullptr, over && lbCategoriesDragOver(lvFilms, LOWORD(hit)) ? IDC_ARROW : IDC_NO));
    return 0;
  };
  Messages[WM_LBUTTONUP] = [this](WPARAM wp, LPARAM lp) -> LRESULT {
    if (splitting_) {
      SplitterMouse(splitting_, WM_LBUTTONUP, (short)LOWORD(lp));
      return 0;
    }
    if (!dragging_) return 0;
    // The drag ends before the drop is handled, so mouse messages that arrive during the drop no
    // longer count as dragging.
    dragging_ = false;
    ReleaseCapture();
    POINT p = {(short)LOWORD(lp), (short)HIWORD(lp)};
    MapWindowPoints(Handle(), lbCategories->Handle(), &p, 1);
    RECT r;
    GetClientRect(lbCategories->Handle(), &r);
    LRESULT hit = SendMessageA(lbCategories->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    if (PtInRect(&r, p) && !HIWORD(hit)) {
      lbCategoriesDragDrop(lvFilms, LOWORD(hit), wp & MK_CONTROL);
    } else {
      // Films dropped on another window's list (the play list takes them).
      POINT screen = {(short)LOWORD(lp), (short)HIWORD(lp)};
      ClientToScreen(Handle(), &screen);
      forms::ListView::DropOn(lvFilms, screen);
    }
    return 0;
  };
  for (forms::Panel* s : {pSplitter1, pSplitter2}) {
    s->OnMouseDown = [this, s](forms::Control*, int button, int x, int) {
      if (button != 0) return;
      splitting_ = s;
      POINT p = {x, 0};
      // The press arrives in the splitter's own coordinates, but the moves that follow arrive in
      // the form's, because SplitterMouse gives the form the capture. Without this conversion the
      // first move would make the column jump.
      MapWindowPoints(s->Handle(), Handle(), &p, 1);
      SplitterMouse(s, WM_LBUTTONDOWN, p.x);
    };
  }
  lbCategories->OnDrawItem = [this](forms::ListBox* l, int i, HDC dc, const RECT& r, bool sel) {
    lbCategoriesDrawItem(l, i, dc, r, sel);
  };
  lbCategories->OnClick = [this](forms::Control* c) { lbCategoriesClick(c); };
  // A click on the entry already shown opens the editor (LBN_SELCHANGE does not come then).
  lbCategories->OnMouseUp = [this](forms::Control* c, int button, int x, int y) {
    LRESULT hit = SendMessageA(lbCategories->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    if (button == 0 && !HIWORD(hit) && LOWORD(hit) == FLastShelfIndex) lbCategoriesClick(c);
  };
  EditCategoryInplace->OnKeyPress = [this](forms::Edit* e, char& k) { EditCategoryInplaceKeyPress(e, k); };
  EditCategoryInplace->OnExit = [this](forms::Edit* e) { EditCategoryInplaceExit(e); };
  eSearch->OnChange = [this](forms::Edit* e) { eSearchChange(e); };
  eSearch->OnKeyPress = [this](forms::Edit* e, char& k) { eSearchKeyPress(e, k); };
  for (forms::SpeedButton* b : {sbSortList, sbSortDetail, sbSortTumb})
    b->OnClick = [this](forms::Control* c) { sbSortClick(c); };
  sbStartPreview->OnClick = [this](forms::Control*) { aPreviewPlay->Execute(); };
  sbStopPreview->OnClick = [this](forms::Control*) { aPreviewStop->Execute(); };
  lvFilms->OnDblClick = [this](forms::Control*) { aPreviewPlay->Execute(); };
  lvFilms->OnColumnClick = [this](forms::ListView* l, int c) { lvFilmsColumnClick(l, c); };
  lvFilms->OnCompare = [this](forms::ListView*, const forms::ListViewItem& a, const forms::ListViewItem& b) {
    return lvFilmsCompare(a, b);
  };
  lvFilms->OnChange = [this](forms::ListView* l) { lvFilmsChange(l); };
  lvFilms->OnEditing = [this](forms::ListView* l, int row, bool& allow) { lvFilmsEditing(l, row, allow); };
  lvFilms->OnEdited = [this](forms::ListView* l, int row, std::string& t) { lvFilmsEdited(l, row, t); };
  lvFilms->OnBeginDrag = [this](forms::ListView*) { BeginFilmDrag(); };
  lvFilms->OnDropFiles = [this](forms::ListView*, const std::vector<std::string>& files) {
    ExtDragDropFilmsDropped(files, GetKeyState(VK_SHIFT) < 0);
  };
  tbProgress->OnChange = [this](forms::TrackBar* t) { tbProgressChange(t); };
  // Engine events arrive on engine threads: the window work goes to the GUI thread.
  std::weak_ptr<bool> alive = alive_;
  // The lambda holds only a weak pointer to the flag. If the window is gone, lock fails; if its
  // destructor is running, the flag is false. In both cases fn, which uses the window's this
  // pointer, is dropped.
  auto post = [alive](std::function<void()> fn) {
    forms::Application::Instance().Post([alive, fn] {
      if (auto a = alive.lock(); a && *a) fn();
    });
  };
  // The event's values are captured by copy, since the handler has returned by the time the GUI
  // thread runs the posted function.
  EventHandler->OnDsMediaEvent = [this, post](TKivEventHandler*, long code, long, long) {
    post([this, code] { EventHandlerDsMediaEvent(code); });
  };
  EventHandler->OnProgressBegin = [this, post](TKivEventHandler*, long b, long e, long p) {
    post([this, b, e, p] { EventHandlerProgressBegin(b, e, p); });
  };
  EventHandler->OnProgress = [this, post](TKivEventHandler*, long p, HRESULT&) {
    post([this, p] { EventHandlerProgress(p); });
  };
  EventHandler->OnProgressEnd = [this, post](TKivEventHandler*) { post([this] { EventHandlerProgressEnd(); }); };
}

// Places everything from the client size and the two wanted column widths. With wanted widths of
// 200 and 300, a client width of 940 gives 200, 430 for the films and 300; a width of 500 gives
// 200, 200 and 90. The wanted widths are not changed, so the columns grow back when the window
// does.
void TfKivFilmArchive::Arrange() {
  RECT c = ClientRect();
  int W = c.right, H = c.bottom;
  pTop->SetBounds(0, 0, W, kTopHeight);
  int body = std::max(0, H - kTopHeight);
  int shelves = std::min(FShelvesWidth, std::max(0, W - 2 * kSplitter - 200));
  // The preview column gives way first: it gets only what is left after the shelves, both
  // splitters and 200 pixels for the films. Once it has shrunk to 0, the shelves shrink too.
  int preview = std::min(FPreviewColumnWidth, std::max(0, W - shelves - 2 * kSplitter - 200));
  int films = std::max(0, W - shelves - preview - 2 * kSplitter);
  pShelves->SetBounds(0, kTopHeight, shelves, body);
  pSplitter1->SetBounds(shelves, kTopHeight, kSplitter, body);
  pFilms->SetBounds(shelves + kSplitter, kTopHeight, films, body);
  pSplitter2->SetBounds(shelves + kSplitter + films, kTopHeight, kSplitter, body);
  pPreview->SetBounds(W - preview, kTopHeight, preview, body);
  int list_h = std::max(0, body - kBarHeight);
  lbCategories->SetBounds(0, 0, shelves, list_h);
  for (forms::SpeedButton* b : {sbShelfDelete, sbShelfNew, sbShelfExplore}) b->SetTop(list_h + 3);
  lvFilms->SetBounds(0, 0, films, list_h);
  for (forms::SpeedButton* b : {sbAddToPlayList, sbDelete, sbCut, sbCopy, sbPaste, sbEditName, sbOpenInCutter})
    b->SetTop(list_h + 3);
  // The three view buttons are 34 wide at a distance of 36, counted from the right edge. With
  // films = 430 they start at 320, 356 and 392, and the last one ends at 426.
  sbSortList->SetBounds(films - 3 * 36 - 2, list_h + 3, 34, 26);
  sbSortDetail->SetBounds(films - 2 * 36 - 2, list_h + 3, 34, 26);
  sbSortTumb->SetBounds(films - 36 - 2, list_h + 3, 34, 26);
  pPreviewBackgrownd->SetBounds(0, 0, preview, list_h);
  // Until a video size is known the panel fills the whole background. pPreviewBackgrowndResize
  // runs last so that it sees the new bounds of the background.
  if (FPreviewWidth == 0 || FPreviewHeight == 0) pPreviewPanel->SetBounds(0, 0, preview, list_h);
  sbStartPreview->SetTop(list_h + 3);
  sbStopPreview->SetTop(list_h + 3);
  // The track bar begins right of the two buttons at 96 and ends at preview - 50, two pixels
  // before the Mute button at preview - 48. In a very narrow column it keeps a width of 10.
  tbProgress->SetBounds(96, list_h + 3, std::max(10, preview - 96 - 50), 26);
  sbMute->SetBounds(preview - 48, list_h + 3, 44, 26);
  pPreviewBackgrowndResize();
}

// Handles press, move and release of a splitter drag, with x in the form's coordinates. The press
// only records the start and captures the mouse; moves and the release both apply the current
// position.
void TfKivFilmArchive::SplitterMouse(forms::Panel* splitter, int msg, int x) {
  if (msg == WM_LBUTTONDOWN) {
    SetCapture(Handle());
    split_start_x_ = x;
    split_start_width_ = splitter == pSplitter1 ? FShelvesWidth : FPreviewColumnWidth;
    return;
  }
  int delta = x - split_start_x_;
  // The size comes from the width at the press, not from the last move, so refused positions add
  // no error. Moving right widens the shelves but narrows the preview: from 300, a move of 50
  // gives 250.
  int size = splitter == pSplitter1 ? split_start_width_ + delta : split_start_width_ - delta;
  // A refused size leaves the column at the last accepted width.
  if (SplitterAccepts(size)) {
    (splitter == pSplitter1 ? FShelvesWidth : FPreviewColumnWidth) = size;
    Arrange();
  }
  if (msg == WM_LBUTTONUP) {
    ReleaseCapture();
    splitting_ = nullptr;
  }
}

void TfKivFilmArchive::ApplyLanguage() {
  std::string caption = Localize(1800, "FILM ARCHIVE");
  SetCaption(caption);
  const char* columns[] = {"Name", "Size", "Duration", "Path"};
  // The texts have consecutive numbers in column order, so this array must keep the order of the
  // columns and of the sub_items that AddFilmRow fills.
  for (int c = 0; c < 4; ++c) lvFilms->SetColumnCaption(c, Localize(1801 + c, columns[c]));
  sbShelfNew->SetHint(Localize(1805, "Create new film archive category"));
  sbShelfDelete->SetHint(Localize(1806, "Delete selected film archive category"));
  sbShelfExplore->SetHint(Localize(1807, "Open selected category in Windows Explorer"));
  sbAddToPlayList->SetHint(Localize(1808, "Add selected file or video to Play List"));
  sbEditName->SetHint(Localize(1809, "Rename selected file or video in Film Archive"));
  sbDelete->SetHint(Localize(1810, "Delete selected file or video in Film Archive"));
  sbCopy->SetHint(Localize(1811, "Copy selected video or file in Film Archive"));
  sbCut->SetHint(Localize(1812, "Cut selected video or file in Film Archive"));
  sbPaste->SetHint(Localize(1813, "Paste video or file in Film Archive"));
  sbSortList->SetHint(Localize(1814, "List file view"));
  sbSortDetail->SetHint(Localize(1815, "Detailed file view"));
  sbSortTumb->SetHint(Localize(1816, "Icons file view"));
  sbStartPreview->SetHint(Localize(1817, "Start playback in Film Archive"));
  sbStopPreview->SetHint(Localize(1818, "Stop playback in Film Archive"));
  sbMute->SetHint(Localize(1819, "Mute"));
  FDeleteFilmsQuestion = Localize(1820, "Are you sure you want to delete selected films?");
  FDeleteShelfQuestion = Localize(1821, "Are you sure you want to delete selected category?");
  FSearchResultsCaption = Localize(1822, "Search results");
  aShelfSearch->SetCaption(Localize(1823, "go >>"));
  sbSearch->SetCaption(aShelfSearch->Caption());
  lSearch->SetCaption(Localize(1824, "Search"));
  sbOpenInCutter->SetHint(
      Localize(1825, "Open Film Cutter window for cutting clips or removing commercial breaks"));
  forms::Font f = lbCategories->GetFont();
  f.charset = CurrentLocaleName().find("JAPAN") != std::string::npos ? 128 : 1;
  lbCategories->SetFont(f);
}

// ---- Shelves

IArchiveShelf* TfKivFilmArchive::SelectedShelf() const {
  // The pointer is borrowed: the list entry keeps the reference, so the caller must not release
  // it, nor use it after FillShelves has emptied the list.
  int i = lbCategories->ItemIndex();
  if (i < 0 || i >= lbCategories->Count()) return nullptr;
  return static_cast<IArchiveShelf*>(lbCategories->Item(i).object);
}

// Rebuilds the list from the engine and leaves it empty if the refresh or the count fails. No
// entry is selected afterwards by this method; the callers do that and then call
// lbCategoriesClick.
void TfKivFilmArchive::FillShelves() {
  WaitCursor wait;
  std::lock_guard<std::recursive_mutex> guard(gArchiveLock);
  ClearObjectStrings(lbCategories);
  long count = 0;
  if (FAILED(gFilmArchive->Refresh()) || FAILED(gFilmArchive->get_ShelvesCount(&count))) return;
  std::vector<forms::ListItem> items;
  for (long i = 0; i < count; ++i) {
    IArchiveShelf* shelf = nullptr;
    if (FAILED(gFilmArchive->get_Shelf(i, &shelf)) || !shelf) continue;
    BSTR caption = nullptr;
    if (SUCCEEDED(shelf->get_Caption(&caption))) {
      // The extra reference belongs to the list entry, while the Release below gives back the one
      // from get_Shelf. If the caption fails, only the latter exists and the shelf is skipped.
      shelf->AddRef();
      items.push_back({FromBstr(caption), shelf});
    }
    SysFreeString(caption);
    shelf->Release();
  }
  lbCategories->AddItems(items);
}

// Each row owns one film reference, so they are released before Clear drops the pointers.
// ProcessMessages can run other handlers inside this call; during a refill FBusy makes a nested
// shelf click or selection change return at once.
void TfKivFilmArchive::ClearFilms() {
  for (int i = 0; i < lvFilms->Count(); ++i)
    if (IFilmBox* f = Film(lvFilms->Item(i))) f->Release();
  lvFilms->Clear();
  forms::Application::Instance().ProcessMessages();
}

// Takes over the caller's reference to film, which lives until ClearFilms. A getter that fails
// does not drop the row: it just shows an empty text or the value for a size or duration of 0.
void TfKivFilmArchive::AddFilmRow(IFilmBox* film) {
  forms::ListViewItem row;
  BSTR b = nullptr;
  if (SUCCEEDED(film->get_Name(&b))) row.caption = FromBstr(b);
  SysFreeString(b);
  unsigned __int64 size = 0;
  film->get_Size(&size);
  double duration = 0;
  film->get_DurationDs(&duration);
  b = nullptr;
  std::string path;
  if (SUCCEEDED(film->get_Path(&b))) path = FromBstr(b);
  SysFreeString(b);
  row.sub_items = {FilmSizeText(size), FilmDurationText(duration), path};
  row.data = film;  // the row holds the reference FilmBox gave
  lvFilms->Add(row);
}

// Either does nothing, opens the caption editor, or refills the film list. A non-null sender is a
// user's click; with null the call can only refill.
void TfKivFilmArchive::lbCategoriesClick(forms::Control* sender) {
  if (FBusy) return;
  // The lock is only tried. Waiting here would freeze the window while another thread holds it, so
  // the click is dropped instead.
  std::unique_lock<std::recursive_mutex> guard(gArchiveLock, std::try_to_lock);
  if (!guard.owns_lock()) return;
  int sel = lbCategories->ItemIndex();
  // A second click on the same shelf asks for a rename. For example, the first click on entry 2
  // sets FLastShelfIndex to 2 and fills the list; the next one finds sel equal to it and opens the
  // editor.
  if (sender && sel == FLastShelfIndex && sel >= 0) {
    EditCategoryInplace->SetText(lbCategories->Item(sel).text);
    // The position was recorded when the selected entry was last painted. The text starts 64
    // pixels from the entry's left, so a width 70 less than the list's ends 6 pixels before its
    // right edge.
    EditCategoryInplace->SetBounds(FEditorLeft, FEditorTop, std::max(20, lbCategories->Width() - 70), 20);
    EditCategoryInplace->SetVisible(true);
    BringWindowToTop(EditCategoryInplace->Handle());
    EditCategoryInplace->SetFocus();
    EditCategoryInplace->SelectAll();
    lbCategories->Invalidate();
    return;
  }
  FLastShelfIndex = sel;
  {
    WaitCursor wait;
    forms::Application::Instance().ProcessMessages();
    FBusy = true;
    // Disabling the window keeps user input away while messages are processed during the refill.
    // It is enabled again before the selection below is set.
    EnableWindow(Handle(), FALSE);
    ClearFilms();
    IArchiveShelf* shelf = SelectedShelf();
    // Without a shelf or a watcher the film list simply stays empty, as it does while the cutter
    // is open.
    if (shelf && FWatcher) {
      bool ok = false;
      std::string path = ShelfPath(shelf, &ok);
      if (ok) FWatcher->SetPath(path);
      shelf->Refresh();
      long count = 0;
      shelf->get_FilmboxesCount(&count);
      for (long i = 0; i < count; ++i) {
        IFilmBox* film = nullptr;
        // The reference from get_FilmBox passes to the row, so there is no Release here.
        if (SUCCEEDED(shelf->get_FilmBox(i, &film)) && film) AddFilmRow(film);
      }
      lvFilms->Sort();
    }
    // A shelf can be deleted only when it shows no films. With no shelf selected the action is
    // enabled too, but aShelfDeleteExecute then returns without doing anything.
    aShelfDelete->SetEnabled(lvFilms->Count() == 0);
    sbShelfDelete->SetEnabled(aShelfDelete->Enabled());
    EnableWindow(Handle(), TRUE);
    FBusy = false;
  }
  guard.unlock();
  // FBusy is already false here, which lvFilmsChange needs in order to react. An empty list has no
  // row to select, so it is called directly to stop the preview and have the buttons updated.
  if (lvFilms->Count() > 0) {
    lvFilms->SetSelected(0, true);
    lvFilms->SetFocusedRow(0);
  } else {
    lvFilmsChange(lvFilms);
  }
}

void TfKivFilmArchive::lbCategoriesDrawItem(forms::ListBox* l, int index, HDC dc, const RECT& r, bool selected) {
  // The 60 by 42 picture has 2 pixels above and below it in the 46 pixel high entry set in
  // BuildLayout.
  RECT picture = {r.left + 3, r.top + 2, r.left + 63, r.top + 44};
  RECT text = {picture.right + 1, r.top + 16, r.right, r.bottom};
  bool editing = EditCategoryInplace->Visible();
  // While the editor is open the selected entry is painted like the others, so the highlight does
  // not surround the edit field.
  if (!selected || editing) {
    HBRUSH silver = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
    FillRect(dc, &r, silver);
    DeleteObject(silver);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
  } else {
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  // Painting is the only place that knows where the selected entry's text lies, so it is noted
  // here for lbCategoriesClick to put the editor on.
  if (selected) FEditorLeft = text.left, FEditorTop = text.top;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, forms::CurrentPainter().FontHandle(l->GetFont()));
  const std::string& caption = l->Item(index).text;
  // A length of -1 makes the conversion include the terminating zero, which is where DrawTextW,
  // also given -1, stops.
  int wide_len = MultiByteToWideChar(CP_ACP, 0, caption.c_str(), -1, nullptr, 0);
  std::wstring wide(wide_len, L'\0');
  MultiByteToWideChar(CP_ACP, 0, caption.c_str(), -1, wide.data(), wide_len);
  DrawTextW(dc, wide.c_str(), -1, &text, DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old_font);

  auto* shelf = static_cast<IArchiveShelf*>(l->Item(index).object);
  BSTR icon = nullptr;
  HBITMAP bmp = nullptr;
  // The shelf's own picture is read from its file at each paint. With no path, no such file or a
  // file that does not load, bmp stays null and the default icon is drawn.
  if (shelf && SUCCEEDED(shelf->get_IconPath(&icon))) {
    std::string path = FromBstr(icon);
    if (!path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
      bmp = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }
  SysFreeString(icon);
  if (bmp) {
    BITMAP info;
    GetObject(bmp, sizeof info, &info);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, picture.left, picture.top, 60, 42, mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap is taken out of the DC first, since it must not be deleted while selected into
    // one.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
  } else {
    ImageList_Draw(ImageList, 0, dc, picture.left, picture.top, ILD_NORMAL);
  }
}

void TfKivFilmArchive::EditCategoryInplaceKeyPress(forms::Edit* e, char& key) {
  if (key == 27) {
    key = 0;
    // Hiding the editor before moving the focus makes EditCategoryInplaceExit see it as invisible
    // and return. FLastShelfIndex thus keeps its value, and the next click on this shelf opens the
    // editor again.
    EditCategoryInplace->SetVisible(false);
    ::SetFocus(lbCategories->Handle());
    lbCategories->Invalidate();
    return;
  }
  if (key != '\r') return;
  key = 0;
  std::string text = EditCategoryInplace->Text();
  if (HasForbiddenNameChar(text)) return;  // the editor stays open
  EditCategoryInplace->SetVisible(false);
  ::SetFocus(lbCategories->Handle());
  IArchiveShelf* shelf = SelectedShelf();
  int sel = lbCategories->ItemIndex();
  if (!shelf) return;
  BSTR b = ToBstr(text);
  // The list text changes only after the engine has accepted the caption; on failure the old one
  // stays. The path is read again afterwards because a rename may alter it, and the watcher must
  // follow.
  HRESULT hr = shelf->put_Caption(b);
  SysFreeString(b);
  if (SUCCEEDED(hr)) {
    lbCategories->SetItemText(sel, text);
    bool ok = false;
    std::string path = ShelfPath(shelf, &ok);
    if (ok && FWatcher) FWatcher->SetPath(path);
  }
  lbCategories->Invalidate();
}

// Runs when the focus leaves the editor without Enter or Esc, and discards the typed text.
void TfKivFilmArchive::EditCategoryInplaceExit(forms::Edit*) {
  if (!EditCategoryInplace->Visible()) return;
  ::SetFocus(lbCategories->Handle());
  EditCategoryInplace->SetVisible(false);
  // Forgetting the shelf makes the next click on it refill the list rather than reopen the editor.
  FLastShelfIndex = -2;
  lbCategories->Invalidate();
}

void TfKivFilmArchive::aShelfNewExecute(forms::Action*) {
  if (!gFilmArchive) return;
  std::string name;
  int result;
  {
    TfCategoryNameEdit dialog(this);
    result = dialog.ShowModal();
    name = dialog.CategoryName();
  }
  if (result != forms::mrOk) return;
  IArchiveShelf* shelf = nullptr;
  BSTR b = ToBstr(name);
  HRESULT hr = gFilmArchive->CreateNewShelf(b, &shelf);
  SysFreeString(b);
  if (FAILED(hr) || !shelf) return;
  BSTR caption = nullptr;
  if (SUCCEEDED(shelf->get_Caption(&caption))) {
    // As in FillShelves, one reference goes to the list entry, and the one received from
    // CreateNewShelf is released at the end.
    shelf->AddRef();
    lbCategories->Add(FromBstr(caption), shelf);
    lbCategories->SetItemIndex(lbCategories->Count() - 1);
    lbCategoriesClick(nullptr);
  }
  SysFreeString(caption);
  shelf->Release();
}

void TfKivFilmArchive::aShelfDeleteExecute(forms::Action*) {
  IArchiveShelf* shelf = SelectedShelf();
  int index = lbCategories->ItemIndex();
  if (!shelf) return;
  bool ok = false;
  std::string path = ShelfPath(shelf, &ok);
  // A shelf without a readable path is not deleted through the engine and no question is asked;
  // the list is only rebuilt. A refusal or a failed deletion leaves everything as it was.
  if (!path.empty()) {
    if (skins::SkinMessage(this, FDeleteShelfQuestion, Caption(), true) != forms::mrOk) return;
    if (gFilmArchive && FAILED(gFilmArchive->DeleteShelf(index))) return;
  }
  FillShelves();
  if (lbCategories->Count() > 0) {
    // FillShelves has invalidated shelf, so only the index is used. Deleting entry 1 of 5 selects
    // its successor, now entry 1; deleting the last, entry 4, selects entry 3.
    lbCategories->SetItemIndex(std::min(index, lbCategories->Count() - 1));
    lbCategoriesClick(nullptr);
  }
}

void TfKivFilmArchive::aShelfExploreExecute(forms::Action*) {
  if (IArchiveShelf* shelf = SelectedShelf()) shelf->OpenInExplorer();
}

// ---- The film list

void TfKivFilmArchive::sbSortClick(forms::Control*) {
  // Goes by which button of the group is down and ignores the sender, so the constructor can call
  // it with null to apply the restored view.
  if (sbSortList->Down()) lvFilms->SetViewStyle(forms::ViewStyle::kList);
  else if (sbSortDetail->Down()) lvFilms->SetViewStyle(forms::ViewStyle::kReport);
  else if (sbSortTumb->Down()) lvFilms->SetViewStyle(forms::ViewStyle::kIcon);
}

void TfKivFilmArchive::lvFilmsColumnClick(forms::ListView*, int column) {
  // The column is remembered, so lists filled later are sorted by it too.
  FSortColumn = column;
  lvFilms->Sort();
}

int TfKivFilmArchive::lvFilmsCompare(const forms::ListViewItem& a, const forms::ListViewItem& b) {
  FilmRowKey ka{a.caption, a.data != nullptr, 0, a.sub_items};
  FilmRowKey kb{b.caption, b.data != nullptr, 0, b.sub_items};
  // Sizes are compared as numbers from the films, because the column's formatted text would sort
  // wrongly: as text, 10 comes before 9.
  if (FSortColumn == 1 && ka.has_film && kb.has_film) {
    unsigned __int64 s = 0;
    Film(&a)->get_Size(&s);
    ka.size = s;
    // Resetting s keeps the first film's size from being used for the second when get_Size fails.
    s = 0;
    Film(&b)->get_Size(&s);
    kb.size = s;
  }
  return CompareFilmRows(FSortColumn, ka, kb);
}

void TfKivFilmArchive::lvFilmsChange(forms::ListView*) {
  if (FBusy) return;
  aPreviewStopExecute(nullptr);
  // Switching the timer off and on restarts its 250 ms, so a burst of selection changes leads to
  // one button update after the last of them.
  TmrUpdateButtons->SetEnabled(false);
  TmrUpdateButtons->SetEnabled(true);
}

void TfKivFilmArchive::lvFilmsEditing(forms::ListView*, int, bool& allow) {
  std::lock_guard<std::recursive_mutex> guard(gArchiveLock);
  allow = !FBusy;
}

void TfKivFilmArchive::TmrUpdateButtonsTimer(forms::Timer*) {
  std::lock_guard<std::recursive_mutex> guard(gArchiveLock);
  // The timer fires once per change: it switches itself off here until lvFilmsChange starts it
  // again.
  TmrUpdateButtons->SetEnabled(false);
  bool any = lvFilms->SelectedCount() > 0;
  for (forms::Action* a : {aFilmBoxCut, aFilmBoxCopy, aFilmboxDelete, aFilmboxAddToPlayList}) a->SetEnabled(any);
  sbStartPreview->SetEnabled(any && !FCutterOpen);
  aFilmBoxPaste->SetEnabled(!FClipboard.empty());
  int focused = lvFilms->FocusedRow();
  // Renaming and opening in the cutter work on the one focused row, whereas the actions above need
  // a selection. A row can have the focus without being selected.
  bool has_focus = focused >= 0 && lvFilms->Item(focused);
  aFilmBoxEditName->SetEnabled(has_focus);
  aFilmBoxOpenInCutter->SetEnabled(has_focus);
  if (has_focus) {
    if (IFilmBox* f = Film(lvFilms->Item(focused))) {
      BSTR b = nullptr;
      // AVI files cannot be opened in the cutter, so the action is switched off again for them.
      if (SUCCEEDED(f->get_Path(&b)) && IsAviFile(FromBstr(b))) aFilmBoxOpenInCutter->SetEnabled(false);
      SysFreeString(b);
    }
  }
  // Start preview is absent from this list because it has no attached action to read; its state
  // was set directly above.
  for (forms::SpeedButton* b : {sbCut, sbCopy, sbDelete, sbAddToPlayList, sbPaste, sbEditName, sbOpenInCutter})
    b->SetEnabled(b->GetAction()->Enabled());
}

void TfKivFilmArchive::FormKeyDown(forms::Form*, WORD& key, int shift) {
  // While text is being edited, Ctrl+C, Ctrl+V and Ctrl+X belong to the edit field. Without this
  // test they would copy, paste or cut films.
  if (EditCategoryInplace->Visible() || GetFocus() == eSearch->Handle() || lvFilms->Editing()) return;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!ctrl) return;
  switch (key) {
    case 'C': aFilmBoxCopy->Execute(); key = 0; break;
    case 'M': PressSpeedButton(sbMute, !sbMute->Down()); key = 0; break;
    case 'V': aFilmBoxPaste->Execute(); key = 0; break;
    case 'X': aFilmBoxCut->Execute(); key = 0; break;
    default: break;
  }
}

// Runs inside Create, when the controls exist but the shelves are not loaded yet, so the category
// is only remembered here and selected later by the constructor.
void TfKivFilmArchive::FormPlacementStateLoad(TFormPlacement*, TRegistryEx& reg) {
  int style = ReadIntegerDef(reg, "FilmsViewStyle", static_cast<int>(lvFilms->GetViewStyle()));
  if (style == static_cast<int>(forms::ViewStyle::kList)) sbSortList->SetDown(true);
  else if (style == static_cast<int>(forms::ViewStyle::kReport)) sbSortDetail->SetDown(true);
  else sbSortTumb->SetDown(true);
  lvFilms->SetViewStyle(static_cast<forms::ViewStyle>(style));
  gSelectedCategory = ReadStringDef(reg, "SelectedCategory", "");
}

void TfKivFilmArchive::FormPlacementStateSave(TFormPlacement*, TRegistryEx& reg) {
  reg.WriteInteger("FilmsViewStyle", static_cast<int>(lvFilms->GetViewStyle()));
  reg.WriteString("SelectedCategory", gSelectedCategory);
}

void TfKivFilmArchive::FormClose(forms::Form*, forms::CloseAction& action) { action = forms::CloseAction::kFree; }

// Preview and watcher are off while the cutter is open. A call that changes nothing returns early,
// so repeated calls neither stop nor refill anything.
void TfKivFilmArchive::SetCutterOpen(bool open) {
  if (open == FCutterOpen) return;
  FCutterOpen = open;
  aPreviewPlay->SetEnabled(!open);
  if (open) {
    aPreviewStopExecute(nullptr);
    sbStartPreview->SetEnabled(false);
    StopWatcher();
  } else {
    // The watcher comes back before the click, which would otherwise leave the film list empty.
    StartWatcher("");
    lbCategoriesClick(nullptr);
  }
}

// Does nothing if a watcher is already running; path is then ignored, and a new folder has to be
// set with SetPath.
void TfKivFilmArchive::StartWatcher(const std::string& path) {
  if (FWatcher) return;
  FWatcher = new TNotifyThread(path, [this] {
    // A change in the folder refills the list only for the registered, visible window with the
    // cutter closed. The null sender keeps it from opening the caption editor on the current
    // shelf.
    if (fKivFilmArchive == this && IsWindowVisible(Handle()) && !FCutterOpen) lbCategoriesClick(nullptr);
  });
}

void TfKivFilmArchive::StopWatcher() {
  if (!FWatcher) return;
  TNotifyThread* w = FWatcher;
  // The member is cleared before the wait, so code that runs meanwhile finds no watcher instead of
  // one being deleted.
  FWatcher = nullptr;
  delete w;  // terminates, wakes and waits for it
}

// With the capture on the form, mouse moves and the release reach the handlers set in BindHandlers
// even outside the film list or the window.
void TfKivFilmArchive::BeginFilmDrag() {
  dragging_ = true;
  SetCapture(Handle());
}

}  // namespace kiv::app
