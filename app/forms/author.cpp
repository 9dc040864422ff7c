/*
 * Runs the disc authoring wizard as one form whose pages are switched by the Next and Back
 * handlers. Entering a page goes through PageControlChange, which fills it from the choices made
 * earlier: the disc type decides which films fit, the chosen films feed the menu preview, and disc
 * and method pick the target. The film tree and the list of chosen films each hold their own
 * references to the film objects and must be changed together with the totals. The engine reports
 * through an event handler whose progress is posted to the window as messages.
 */
#include "app/forms/author.h"

#include "app/components/form_utils.h"
#include "platform/forms/actions.h"
#include "platform/forms/layout.h"
#include "platform/skins/skins.h"

namespace kiv::app {

// The one open wizard, or null. The window clears it in its destructor, so it doesn't dangle after
// a close.
TfKivAuthor* fKivAuthor = nullptr;

namespace {

using namespace forms;
using author::DiscType;
using author::Method;

const ControlDef kLayout[] = {
    {Make<Panel>, "pBottom", nullptr, 0, 320, 560, 40, "", 0, kAlignBottom, "Panel"},
    {Make<Button>, "btnBack", "pBottom", 288, 8, 84, 25, "< Back", 0, kDisabled},
    {Make<Button>, "btnNext", "pBottom", 376, 8, 84, 25, "Next >"},
    {Make<Button>, "btnClose", "pBottom", 468, 8, 84, 25, "Close"},
    {Make<forms::PageControl>, "PageControl", nullptr, 0, 0, 560, 320, "", 0, kAlignClient},
};

// The pages' contents; parents are the pages made by BuildPages.
const ControlDef kPages[] = {
    // 0: disc type and TV standard
    {Make<Label>, "lIntro010", "tsIntro", 16, 14, 528, 36, "", 0, kWordWrap},
    {Make<RadioGroup>, "rgAuthorType", "tsIntro", 16, 60, 240, 96, "Authoring type"},
    {Make<RadioGroup>, "rgTvStandard", "tsIntro", 272, 60, 272, 74, "Video standard"},
    // 1: the films
    {Make<SpeedButton>, "sbExpandAll", "tsFilmArchive", 10, 6, 28, 24, "+"},
    {Make<SpeedButton>, "sbCollapseAll", "tsFilmArchive", 40, 6, 28, 24, "-"},
    {Make<SpeedButton>, "sbUncheck", "tsFilmArchive", 76, 6, 28, 24, "<", 0, kDisabled},
    {Make<SpeedButton>, "sbCheck", "tsFilmArchive", 106, 6, 28, 24, ">", 0, kDisabled},
    {Make<TreeView>, "tvFilms", "tsFilmArchive", 10, 34, 340, 274},
    {Make<Label>, "lFilmArchive", "tsFilmArchive", 362, 34, 186, 60, "", 0, kWordWrap},
    {Make<Label>, "lSelectedInfo", "tsFilmArchive", 362, 258, 186, 48, "", 0, kWordWrap},
    // 2: the order, the menu template and its preview
    {Make<Label>, "lSort", "tsSortFiles", 10, 8, 280, 20},
    {Make<ListView>, "lvFilesToAuthor", "tsSortFiles", 10, 30, 280, 244},
    {Make<SpeedButton>, "sbSortUp", "tsSortFiles", 10, 280, 28, 24, "Up"},
    {Make<SpeedButton>, "sbSortDown", "tsSortFiles", 40, 280, 28, 24, "Dn"},
    {Make<SpeedButton>, "sbSortDelete", "tsSortFiles", 76, 280, 28, 24, "X"},
    {Make<Label>, "lMenuTemplate", "tsSortFiles", 302, 8, 246, 20},
    {Make<ComboBox>, "cbMenuTemplate", "tsSortFiles", 302, 30, 246, 200},
    {Make<Panel>, "pImageHolder", "tsSortFiles", 302, 62, 246, 242, "", 0, 0, "Panel"},
    {Make<Image>, "ImagePreview", "pImageHolder", 2, 2, 242, 238},
    // 3: the method and the temporary folder
    {Make<Label>, "lAuthMethod", "tsAuthoringMethod", 16, 14, 528, 20},
    {Make<RadioGroup>, "rgAuthoringMethod", "tsAuthoringMethod", 16, 40, 300, 96, "Authoring method"},
    {Make<Label>, "lTempFolder", "tsAuthoringMethod", 16, 156, 528, 20},
    {Make<Edit>, "eTempFolder", "tsAuthoringMethod", 16, 178, 496, 22},
    {Make<SpeedButton>, "sbTempPathDlgCall", "tsAuthoringMethod", 516, 178, 28, 22, "..."},
    // 4: the target
    {Make<Label>, "lTargetPath", "tsTargetPath", 16, 14, 528, 20},
    {Make<Edit>, "eOutPath", "tsTargetPath", 16, 40, 496, 22},
    {Make<SpeedButton>, "sbPathChoiceDlg", "tsTargetPath", 516, 40, 28, 22, "..."},
    // 5: the writer and its speed
    {Make<Label>, "lSelectRecorder", "tsRecorderSetup", 16, 14, 528, 20},
    {Make<ComboBox>, "cbRecorder", "tsRecorderSetup", 16, 38, 400, 200},
    {Make<Label>, "lWriteSpeed", "tsRecorderSetup", 16, 76, 528, 20},
    {Make<ComboBox>, "cbWriteSpeed", "tsRecorderSetup", 16, 100, 200, 200},
    // 6: the run
    {Make<Label>, "lProcess", "tsBurn", 10, 6, 540, 30, "", 0, kWordWrap},
    {Make<Button>, "btnStartAuthoring", "tsBurn", 10, 46, 90, 26, "Start"},
    {Make<Button>, "btnAbortProcess", "tsBurn", 106, 46, 90, 26, "Cancel", 0, kDisabled},
    {Make<RadioGroup>, "gbProgress", "tsBurn", 206, 36, 342, 42, "Progress"},
    {Make<ProgressBar>, "ProgressBarAuthoring", "gbProgress", 10, 18, 322, 16},
    {Make<ListBox>, "lbAutoringLog", "tsBurn", 10, 86, 540, 222},
};

// The order is the page index used by the author constants, and the rows of kPages name their
// parents from here. A page moved here has to move in both other places.
const char* const kPageNames[] = {"tsIntro", "tsFilmArchive", "tsSortFiles", "tsAuthoringMethod", "tsTargetPath",
                                  "tsRecorderSetup", "tsBurn", "tsStep070", "tsStep080", "tsStep090"};

// State images: 1 free (an empty box), 2 chosen (a ticked box), 3 not for
// this disc (a grey box with a bar).
HIMAGELIST MakeStateImages() {
  // Image 0 stays blank because a tree view reads state 0 as "no state image"; the usable states
  // start at 1.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 4, 0);
  HDC screen = GetDC(nullptr);
  for (int i = 0; i < 4; ++i) {
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a bitmap compatible with a fresh memory DC would be monochrome.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (i > 0) {
      HPEN pen = CreatePen(PS_SOLID, 1, i == 3 ? RGB(160, 160, 160) : RGB(40, 40, 40));
      HGDIOBJ op = SelectObject(dc, pen);
      HGDIOBJ ob = SelectObject(dc, GetStockObject(i == 3 ? LTGRAY_BRUSH : WHITE_BRUSH));
      Rectangle(dc, 2, 2, 14, 14);
      if (i == 2) {
        HPEN tick = CreatePen(PS_SOLID, 2, RGB(0, 128, 0));
        SelectObject(dc, tick);
        MoveToEx(dc, 4, 8, nullptr);
        LineTo(dc, 7, 11);
        LineTo(dc, 12, 4);
        // The tick pen has to leave the DC before it can be deleted.
        SelectObject(dc, pen);
        DeleteObject(tick);
      }
      if (i == 3) {
        MoveToEx(dc, 4, 8, nullptr);
        LineTo(dc, 12, 8);
      }
      SelectObject(dc, op);
      SelectObject(dc, ob);
      DeleteObject(pen);
    }
    // The bitmap is taken out of its DC before the image list reads it. The list makes its own
    // copy, so the bitmap is deleted right after.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, bmp, nullptr);
    DeleteObject(bmp);
  }
  ReleaseDC(nullptr, screen);
  return list;
}

std::string WindowsTempFolder() {
  char buf[520] = {};
  DWORD n = GetTempPathA(sizeof buf, buf);
  // On a buffer that is too small the call returns the size it needs, not a length, so such a
  // result counts as no folder.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

// The recorder's video controls' standard.
long RecorderTvStandard() {
  // 0 stands for "nothing configured" and is also the answer when the recorder can't tell.
  if (!gRecorder) return 0;
  IVideoControls* controls = nullptr;
  long standard = 0;
  if (SUCCEEDED(gRecorder->get_VideoControls(&controls)) && controls) {
    if (FAILED(controls->get_TvStandard(&standard))) standard = 0;
    controls->Release();
  }
  return standard;
}

}  // namespace

// A replaceable source for the standard; SetDefaultStandard treats an empty function like a result
// of 0.
std::function<long()> ConfiguredTvStandard = RecorderTvStandard;

// Takes over the string: it is freed here, so the caller must not use or free it afterwards.
std::string TakeBstrText(BSTR b) {
  std::string s = FromBstr(b);
  SysFreeString(b);
  return s;
}

// One set of values for the whole process, shared by successive wizard windows.
TfKivAuthor::Remembered& TfKivAuthor::Stored() {
  static Remembered r;
  return r;
}

// Returns null when there is no film archive, when the authoring object can't be made, or when its
// engine doesn't open on the templates folder. The window adds its own reference in the
// constructor, so the creating one is released here on both paths; after a failure that release is
// the last.
TfKivAuthor* TfKivAuthor::Create(forms::Component* owner) {
  if (!gFilmArchive) return nullptr;
  IAuthoring* a = nullptr;
  if (FAILED(CoCreateInstance(CLSID_Authoring, nullptr, CLSCTX_INPROC_SERVER, IID_IAuthoring,
                              reinterpret_cast<void**>(&a))) || !a)
    return nullptr;
  BSTR path = ToBstr(ProgramFolder + "templates");
  HRESULT hr = a->OpenEngine(path);
  SysFreeString(path);
  TfKivAuthor* w = SUCCEEDED(hr) ? new TfKivAuthor(owner, a) : nullptr;
  a->Release();
  return w;
}

// The order of the steps matters: controls are built and looked up first, then the handlers are
// attached, then the window is created, which loads the stored values, and only then do engine
// events and the log timer start.
TfKivAuthor::TfKivAuthor(forms::Component* owner, IAuthoring* authoring)
    : forms::Form(owner, "TfKivAuthor"), authoring_(authoring) {
  InitializeCriticalSection(&log_lock_);
  if (authoring_) authoring_->AddRef();
  SetName("fKivAuthor");
  new skins::SkinForm(this, "Form");
  SetKeyPreview(true);
  FormPlacement = new TFormPlacement(this);
  FormPlacement->OnStateLoad = [this](TFormPlacement*, TRegistryEx& reg) { StateLoad(reg); };
  FormPlacement->OnStateSave = [this](TFormPlacement*, TRegistryEx& reg) { StateSave(reg); };
  BuildLayout(*this, kLayout);
  PageControl = Find<forms::PageControl>("PageControl");
  // The pages must exist before the second BuildLayout, because its rows name them as parents.
  BuildPages();
  BuildLayout(*this, kPages);

  btnBack = Find<Button>("btnBack");
  btnNext = Find<Button>("btnNext");
  btnClose = Find<Button>("btnClose");
// The member's name doubles as the control's name in the layout table, so renaming one means
// renaming the other.
#define KIV_FIND(type, name) name = Find<type>(#name)
  KIV_FIND(Label, lIntro010); KIV_FIND(Label, lFilmArchive); KIV_FIND(Label, lSelectedInfo);
  KIV_FIND(Label, lSort); KIV_FIND(Label, lMenuTemplate); KIV_FIND(Label, lAuthMethod);
  KIV_FIND(Label, lTempFolder); KIV_FIND(Label, lTargetPath); KIV_FIND(Label, lSelectRecorder);
  KIV_FIND(Label, lWriteSpeed); KIV_FIND(Label, lProcess);
  KIV_FIND(RadioGroup, rgAuthorType); KIV_FIND(RadioGroup, rgTvStandard); KIV_FIND(RadioGroup, rgAuthoringMethod);
  KIV_FIND(TreeView, tvFilms);
  KIV_FIND(SpeedButton, sbExpandAll); KIV_FIND(SpeedButton, sbCollapseAll); KIV_FIND(SpeedButton, sbUncheck);
  KIV_FIND(SpeedButton, sbCheck); KIV_FIND(SpeedButton, sbSortUp); KIV_FIND(SpeedButton, sbSortDown);
  KIV_FIND(SpeedButton, sbSortDelete); KIV_FIND(SpeedButton, sbTempPathDlgCall); KIV_FIND(SpeedButton, sbPathChoiceDlg);
  KIV_FIND(ListView, lvFilesToAuthor);
  KIV_FIND(ComboBox, cbMenuTemplate); KIV_FIND(ComboBox, cbRecorder); KIV_FIND(ComboBox, cbWriteSpeed);
  KIV_FIND(Panel, pImageHolder);
  // The layout row makes a radio group without items, which serves as a frame around the progress
  // bar; just its caption is set later.
  gbProgress = Find<Panel>("gbProgress");
  KIV_FIND(Image, ImagePreview);
  KIV_FIND(Edit, eTempFolder); KIV_FIND(Edit, eOutPath);
  KIV_FIND(Button, btnStartAuthoring); KIV_FIND(Button, btnAbortProcess);
  KIV_FIND(ProgressBar, ProgressBarAuthoring);
  KIV_FIND(ListBox, lbAutoringLog);
#undef KIV_FIND
  lSelectedInfo->GetFont().bold = true;

  // The author constants are used directly as item indexes, so the order of these texts is fixed.
  rgAuthorType->SetItems({"DVD", "SVCD", "VCD"});
  rgAuthorType->SetItemIndex(author::kDvd);
  rgTvStandard->SetItems({"PAL/SECAM", "NTSC"});
  rgTvStandard->SetItemIndex(author::kPalSecam);
  rgAuthoringMethod->SetItems({"Create folders", "Create .iso image", "Burn disk"});
  rgAuthoringMethod->SetItemIndex(author::kFolders);

  ImageListFilms = MakeStateImages();
  tvFilms->SetStateImages(ImageListFilms);
  tvFilms->OnItemClick = [this](TreeView*, HTREEITEM n) { tvFilmsClick(n); };
  tvFilms->OnChange = [this](TreeView*, HTREEITEM) { tvFilmsChange(); };
  tvFilms->OnKeyPress = [this](TreeView*, char k) { tvFilmsKeyPress(k); };
  // A film node owns one reference, given back when the node goes. Shelf nodes carry null.
  tvFilms->OnDeletion = [](TreeView*, HTREEITEM, void* data) {
    if (data) static_cast<IFilmBox*>(data)->Release();
  };
  tvFilms->OnCustomDrawItem = [this](TreeView*, HTREEITEM n, COLORREF& text) {
    if (tvFilms->State(n) == author::kStateIncompatible) text = RGB(0x80, 0x80, 0x80);
  };
  sbExpandAll->OnClick = [this](Control*) { tvFilms->ExpandAll(true); };
  sbCollapseAll->OnClick = [this](Control*) { tvFilms->ExpandAll(false); };
  sbCheck->OnClick = [this](Control*) { sbCheckClick(); };
  sbUncheck->OnClick = [this](Control*) { sbUncheckClick(); };

  lvFilesToAuthor->AddColumn("Name", 200);
  lvFilesToAuthor->AddColumn("Size", 74);
  // A row owns a reference of its own, taken in ChooseNode, so tree and list can be cleared in
  // either order.
  lvFilesToAuthor->OnDeletion = [](ListView*, int, void* data) {
    if (data) static_cast<IFilmBox*>(data)->Release();
  };
  // Rows dragged within the list move there.
  lvFilesToAuthor->OnDragOver = [](ListView* lv, Control* source) { return source == lv; };
  lvFilesToAuthor->OnDragDrop = [this](ListView* lv, Control*, int x, int y) { DragRows(lv->DragRow(), lv->ItemAt(x, y)); };
  sbSortUp->OnClick = [this](Control*) { sbSortUpClick(); };
  sbSortDown->OnClick = [this](Control*) { sbSortDownClick(); };
  sbSortDelete->OnClick = [this](Control*) { sbSortDeleteClick(); };
  cbMenuTemplate->OnChange = [this](ComboBox*) { BuildPreview(); };

  sbTempPathDlgCall->OnClick = [this](Control*) { sbTempPathDlgCallClick(); };
  sbPathChoiceDlg->OnClick = [this](Control*) { sbPathChoiceDlgClick(); };
  eOutPath->OnChange = [this](Edit*) {
    // The page test keeps changes to the text made while another page is open from switching Next
    // on or off there.
    if (PageIndex() == author::kTargetPath) btnNext->SetEnabled(!eOutPath->Text().empty());
  };

  cbRecorder->OnChange = [this](ComboBox*) { cbRecorderChange(); };
  btnStartAuthoring->OnClick = [this](Control*) { btnStartAuthoringClick(); };
  btnAbortProcess->OnClick = [this](Control*) { btnAbortProcessClick(); };
  lbAutoringLog->SetItemHeight(16);
  lbAutoringLog->OnDrawItem = [this](ListBox*, int i, HDC dc, const RECT& r, bool) { DrawLogLine(i, dc, r); };

  btnNext->OnClick = [this](Control*) { btnNextClick(); };
  btnBack->OnClick = [this](Control*) { btnBackClick(); };
  btnClose->OnClick = [this](Control*) { btnCloseClick(); };
  btnClose->SetModalResult(mrNone);
  // The key is zeroed so that it goes no further after the wizard has acted on it. Enter does
  // nothing special while Next is disabled.
  OnKeyDown = [this](Form*, WORD& key, int) {
    if (key == VK_RETURN && btnNext->Enabled()) { key = 0; btnNextClick(); }
    else if (key == VK_ESCAPE) { key = 0; btnCloseClick(); }
  };
  OnCloseQuery = [this](Form*, bool& can) { FormCloseQuery(can); };
  OnClose = [](Form*, CloseAction& a) { a = CloseAction::kFree; };
  OnCanResize = [](Form*, int& w, int& h, bool&) {
    // The smallest size the user can drag to, 528 x 288. Larger sizes pass unchanged.
    if (w < 528) w = 528;
    if (h < 288) h = 288;
  };

  TimerLog = new Timer(this, 300);
  TimerLog->OnTimer = [this](Timer*) { TimerLogTimer(); };
  TimerStartAuthoring = new Timer(this, 300);
  TimerStartAuthoring->OnTimer = [this](Timer*) { TimerStartAuthoringTimer(); };
  Messages[WM_USER + 3] = [this](WPARAM, LPARAM) -> LRESULT {
    lbAutoringLog->SetItemIndex(lbAutoringLog->Count() - 1);
    return 0;
  };
  Messages[WM_USER + 4] = [this](WPARAM pos, LPARAM) -> LRESULT {
    ProgressBarAuthoring->SetPosition(static_cast<int>(pos));
    return 0;
  };

  // Questions and notices go through these two functions, so they can be replaced without touching
  // the code that asks, such as CheckTarget.
  Ask = [this](const std::string& text) { return skins::SkinQuestion(this, text, Caption()); };
  Inform = [this](const std::string& text) { skins::SkinMessage(this, text, Caption(), false, IDI_INFORMATION); };

  KivEventHandler = new TKivEventHandler(this);
  KivEventHandler->OnProgress = [this](TKivEventHandler*, long pos, HRESULT& hr) {
    // This is how a cancel reaches the engine: the next progress report is answered with a
    // failure.
    hr = cancel_request_ ? E_FAIL : S_OK;
    // Posted, never sent: the GUI thread may be inside Burn.
    PostMessageA(Handle(), WM_USER + 4, static_cast<WPARAM>(pos), 0);
  };
  KivEventHandler->OnProgressEnd = [this](TKivEventHandler*) { PostMessageA(Handle(), WM_USER + 4, 0, 0); };
  KivEventHandler->OnInfo = [this](TKivEventHandler*, const std::string& text) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    // A text of nothing but blanks has no first or last character to cut at, so it becomes an
    // empty line after the prefix.
    AppendLog("INFO: " + (b == std::string::npos ? std::string() : text.substr(b, e - b + 1)), 0);
  };
  KivEventHandler->OnWarning = [this](TKivEventHandler*, const std::string& text) { AppendLog("WARN: " + text, 1); };
  KivEventHandler->OnError = [this](TKivEventHandler*, long hr, const std::string& text) {
    char code[16];
    // Eight hex digits with leading zeros: E_FAIL is logged as "80004005" in front of the text.
    snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(hr));
    AppendLog(std::string("ERR: ") + code + " " + text, 2);
  };

  SetClientSize(560, 360);
  ApplyTexts();
  forms::Form::Create();  // loads the stored values (StateLoad)
  // A value never stored, or stored empty, takes its default.
  Remembered& st = Stored();
  st.temp_folder = author::StoredOrDefault(true, st.temp_folder, author::DefaultTempFolder(WindowsTempFolder()));
  for (int i = 0; i < 6; ++i)
    st.targets[i] = author::StoredOrDefault(true, st.targets[i], author::kTargetValues[i].fallback);

  // Events may arrive from here on, and their handlers post to the window handle, so this has to
  // follow Create.
  if (authoring_) KivEventHandler->Activate(authoring_);
  SetDefaultStandard();
  PageControl->SetTabsVisible(false);
  PageControl->SetActivePageIndex(author::kIntro);
  // Makes the first step to the film page count as coming from the intro, which is what loads the
  // film tree.
  previous_page_ = author::kIntro;
  eTempFolder->SetText(st.temp_folder);
  TimerLog->SetEnabled(true);
}

// Timers and engine events stop first, so nothing calls back into a half-destroyed window. The
// tree and the list are then emptied while their deletion handlers still work, which gives back
// the film references, and the engine is released after that.
TfKivAuthor::~TfKivAuthor() {
  RaiseDestroy();
  TimerLog->SetEnabled(false);
  TimerStartAuthoring->SetEnabled(false);
  KivEventHandler->Deactivate();
  tvFilms->Clear();
  lvFilesToAuthor->Clear();
  if (authoring_) authoring_->Release();
  authoring_ = nullptr;
  if (preview_) DeleteObject(preview_);
  if (ImageListFilms) {
    // The tree must let go of the images before they are destroyed.
    tvFilms->SetStateImages(nullptr);
    ImageList_Destroy(ImageListFilms);
  }
  // Deleted after the event handler is off and the timers have stopped.
  DeleteCriticalSection(&log_lock_);
  if (fKivAuthor == this) fKivAuthor = nullptr;
}

void TfKivAuthor::BuildPages() {
  static const char* const captions[] = {"step010", "step020", "step030", "step040", "step050",
                                         "step055", "step060", "step070", "step080", "step090"};
  // Both name arrays have ten entries, so kPageCount can't exceed ten without extending them.
  for (int i = 0; i < author::kPageCount; ++i) PageControl->AddPage(captions[i], kPageNames[i]);
  tsIntro = PageControl->Page(0);
  tsFilmArchive = PageControl->Page(1);
  tsSortFiles = PageControl->Page(2);
  tsAuthoringMethod = PageControl->Page(3);
  tsTargetPath = PageControl->Page(4);
  tsRecorderSetup = PageControl->Page(5);
  tsBurn = PageControl->Page(6);
}

// Replaces the layout's English texts with the localized ones, where the second argument is the
// English wording. Texts needed again later, such as questions and formats, are kept in members
// instead of being looked up each time.
void TfKivAuthor::ApplyTexts() {
  SetCaption(Localize(2100, "KIV AUTHORING WIZARD"));
  // %Lu stands for the kilobytes and %d for the number of films; a translation has to keep both.
  selection_format_ = Localize(2101, "%Lu Kbytes in %d files");
  btnAbortProcess->SetCaption(Localize(2102, "Cancel"));
  btnBack->SetCaption(Localize(2103, "< Back"));
  next_text_ = Localize(2104, "Next >");
  btnNext->SetCaption(next_text_);
  lFilmArchive->SetCaption(Localize(2107, "Please select the files you want to burn"));
  lSort->SetCaption(Localize(2108, "Correct the file order here if necessary"));
  lvFilesToAuthor->SetColumnCaption(0, Localize(2109, "Name"));
  lvFilesToAuthor->SetColumnCaption(1, Localize(2110, "Size"));
  lAuthMethod->SetCaption(Localize(2111, "Please select an authoring method:"));
  rgAuthoringMethod->SetCaption(Localize(2112, "Authoring method"));
  rgAuthoringMethod->SetItemText(0, Localize(2113, "Create folders"));
  rgAuthoringMethod->SetItemText(1, Localize(2114, "Create .iso image"));
  rgAuthoringMethod->SetItemText(2, Localize(2139, "Burn disk"));
  lTargetPath->SetCaption(Localize(2115, "Please select a target path"));
  btnStartAuthoring->SetCaption(Localize(2116, "Start"));
  lProcess->SetCaption(Localize(2117, "Click the 'Start' button to run the burning process. It may take some time"));
  gbProgress->SetCaption(Localize(2118, "Progress"));
  lIntro010->SetCaption(Localize(2119, "The wizard will help you to author your CD or DVD disk"));
  close_text_ = Localize(2120, "Close");
  btnClose->SetCaption(close_text_);
  default_text_ = Localize(2121, "(default)");
  file_exists_ = Localize(2122, "A file named '%s' already exists.");
  overwrite_file_ = Localize(2123, "Do you wish to overwrite the existing file?");
  // The first %s receives the path and the second the disc name, in the order CheckTarget passes
  // them.
  folders_exist_ = Localize(2124, "The selected location '%s' already contains %s folders.");
  overwrite_folders_ = Localize(2125, "Do you wish to overwrite these folders?");
  lSelectRecorder->SetCaption(Localize(2126, "Please choose and setup a recorder:"));
  lWriteSpeed->SetCaption(Localize(2127, "Write speed:"));
  sbExpandAll->SetHint(Localize(2128, "Open Film Archive folders for selecting the individual files"));
  sbCollapseAll->SetHint(Localize(2129, "Close Film Archive folders"));
  sbUncheck->SetHint(Localize(2130, "Remove selected file from the burn list"));
  sbCheck->SetHint(Localize(2131, "Add selected file to burn list"));
  sbSortUp->SetHint(Localize(2132, "Move selected file one position upwards"));
  sbSortDown->SetHint(Localize(2133, "Move selected file one position downwards"));
  sbSortDelete->SetHint(Localize(2134, "Delete selected file from the list"));
  sbPathChoiceDlg->SetHint(Localize(2135, "Browse"));
  btnStartAuthoring->SetHint(Localize(2136, "Start the burning process"));
  cbRecorder->SetHint(Localize(2137, "Choose the appropriate device for writing the files to a CD or DVD"));
  cbWriteSpeed->SetHint(Localize(2138, "Specify the write speed of the recorder"));
  retrieving_text_ = Localize(2140, "Retrieving information...");
  lMenuTemplate->SetCaption(Localize(2141, "Menu Template"));
  rgAuthorType->SetCaption(Localize(2142, "Authoring type"));
  rgTvStandard->SetCaption(Localize(2143, "Video standard"));
  lTempFolder->SetCaption(Localize(2144, "Folder for temporary files:"));
  completed_text_ = Localize(2145, "Burn process completed");
  cancel_question_ = Localize(2146, "Do you wish to cancel the authoring?");
  aborted_text_ = Localize(2147, "Burn process aborted");
  // Japanese texts need their own character set; other locales use the system default.
  const bool japanese = CurrentLocaleName().find("JAPAN") != std::string::npos;
  GetFont().charset = japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
}

void TfKivAuthor::SetDefaultStandard() {
  const long standard = ConfiguredTvStandard ? ConfiguredTvStandard() : 0;
  if (!standard) return;  // nothing configured: the intro's own choice stays
  // A value sharing a bit with 0x207 selects NTSC, and other non-zero values select PAL/SECAM:
  // 0x200 gives NTSC, 0x10 gives PAL/SECAM.
  const int item = (standard & 0x207) ? author::kNtsc : author::kPalSecam;
  rgTvStandard->SetItemIndex(item);
  // This appends to the caption, so a second call on the same window would add the suffix twice.
  rgTvStandard->SetItemText(item, rgTvStandard->Button(item)->Caption() + " " + default_text_);
}

// ---- Page flow

void TfKivAuthor::GoToPage(int index) {
  PageControl->SetActivePageIndex(index);
  PageControlChange();
}

// Prepares the page just entered. Back and Next first get their general state, and the page's own
// case may then override Next, for instance when no film is chosen or no target path is given.
void TfKivAuthor::PageControlChange() {
  const int page = PageIndex();
  btnBack->SetEnabled(page > 0);
  btnNext->SetEnabled(author::NextAllowed(page));
  switch (page) {
    case author::kIntro: ClearLog(); break;
    case author::kFilmArchive:
      // The disc type and standard are chosen on the intro, and the film states depend on them, so
      // the tree is rebuilt when coming from there. Coming back from a later page keeps the films
      // already chosen.
      if (previous_page_ == author::kIntro) ReloadFilmTree();
      RefreshSelectionLine();
      break;
    case author::kSortFiles: FillTemplates(); break;
    case author::kTargetPath:
      // The path is looked up by disc type and method, so each combination can offer a target of
      // its own.
      eOutPath->SetText(Stored().targets[author::TargetIndex(Disc(), GetMethod())]);
      btnNext->SetEnabled(!eOutPath->Text().empty());
      break;
    case author::kRecorderSetup: FillWriters(); break;
    default: break;
  }
  if (page == author::kBurn) {
    btnNext->SetEnabled(false);
    btnAbortProcess->SetEnabled(false);
  } else {
    btnNext->SetCaption(next_text_);
  }
  // Set last, because the film page above still needs to know which page was left.
  previous_page_ = page;
}

void TfKivAuthor::btnNextClick() {
  const int page = PageIndex();
  // Refusing to overwrite keeps the user on the target page.
  if (page == author::kTargetPath && !CheckTarget()) return;
  GoToPage(author::NextPage(page, GetMethod()));
}

void TfKivAuthor::btnBackClick() {
  const int page = PageIndex();
  // Read before Start is enabled again: BackPage must see the state in which the user pressed
  // Back, not the one restored here for another run.
  const bool start_enabled = btnStartAuthoring->Enabled();
  if (page == author::kBurn && !start_enabled) btnStartAuthoring->SetEnabled(true);
  GoToPage(author::BackPage(page, GetMethod(), start_enabled));
}

// ---- Films

void TfKivAuthor::ReloadFilmTree() {
  Application::Instance().BeginWait();
  try {
    lSelectedInfo->SetCaption(retrieving_text_);
    // The totals restart together with both lists; otherwise films from the earlier selection
    // would still be counted.
    selected_size_ = 0;
    selected_count_ = 0;
    tvFilms->Clear();
    lvFilesToAuthor->Clear();
    long shelves = 0;
    if (gFilmArchive && SUCCEEDED(gFilmArchive->get_ShelvesCount(&shelves))) {
      for (long i = 0; i < shelves; ++i) {
        IArchiveShelf* shelf = nullptr;
        // A shelf that can't be read is left out, and the others still load.
        if (FAILED(gFilmArchive->get_Shelf(i, &shelf)) || !shelf) continue;
        BSTR caption = nullptr;
        if (SUCCEEDED(shelf->get_Caption(&caption))) {
          HTREEITEM root = tvFilms->Add(nullptr, TakeBstrText(caption), nullptr);
          // Lets the window repaint between shelves, as reading a large archive can take a while.
          Application::Instance().ProcessMessages();
          FillShelf(shelf, root);
        }
        shelf->Release();
      }
    }
  } catch (...) {
    Application::Instance().EndWait();
    // The wait state has to be ended on this path too before the exception goes on.
    throw;
  }
  Application::Instance().EndWait();
}

// Adds a node under root for each film whose name can be read. A film with unreadable format
// details still appears: the values -1 and 0 stand in for them, and InitialState judges the film
// with those.
void TfKivAuthor::FillShelf(IArchiveShelf* shelf, HTREEITEM root) {
  long count = 0;
  if (FAILED(shelf->Refresh()) || FAILED(shelf->get_FilmboxesCount(&count))) return;
  for (long k = 0; k < count; ++k) {
    IFilmBox* film = nullptr;
    if (FAILED(shelf->get_FilmBox(k, &film)) || !film) continue;
    BSTR name = nullptr;
    if (FAILED(film->get_Name(&name))) {
      // This film gets no node, so no deletion handler would give back its reference.
      film->Release();
      continue;
    }
    author::FilmFormat f;
    if (FAILED(film->get_MpegType(&f.mpeg_type))) f.mpeg_type = -1;
    if (FAILED(film->get_FrameRate(&f.frame_rate))) f.frame_rate = 0;
    if (FAILED(film->GetFrameSize(&f.width, &f.height))) f.width = f.height = 0;
    tvFilms->Add(root, author::FilmNodeText(TakeBstrText(name), f), film,
                 author::InitialState(f, Disc(), Standard()));  // the node keeps the reference
  }
}

// The tree has two levels, shelves as roots and films below them, so one step down reaches the
// films.
std::vector<HTREEITEM> TfKivAuthor::FilmNodes() const {
  std::vector<HTREEITEM> out;
  for (HTREEITEM r : tvFilms->Roots())
    for (HTREEITEM c : tvFilms->ChildrenOf(r)) out.push_back(c);
  return out;
}

void TfKivAuthor::tvFilmsClick(HTREEITEM node) {
  // Shelves carry no film and can't be ticked. An incompatible film matches neither branch below
  // and stays as it is.
  if (!node || !tvFilms->Data(node)) return;
  const int state = tvFilms->State(node);
  if (state == author::kStateFree) ChooseNode(node);
  else if (state == author::kStateChosen) UnchooseNode(node);
  tvFilmsChange();
}

void TfKivAuthor::tvFilmsChange() {
  HTREEITEM n = tvFilms->Selected();
  // With nothing or a shelf selected the state is 0, which disables both buttons.
  const int state = n && tvFilms->Data(n) ? tvFilms->State(n) : 0;
  sbCheck->SetEnabled(state == author::kStateFree);
  sbUncheck->SetEnabled(state == author::kStateChosen);
}

void TfKivAuthor::tvFilmsKeyPress(char key) {
  if (key != ' ') return;
  // The space bar toggles the film. The else is needed: checking a film enables the other button,
  // which would at once undo the choice.
  if (sbCheck->Enabled()) sbCheckClick();
  else if (sbUncheck->Enabled()) sbUncheckClick();
}

void TfKivAuthor::sbCheckClick() {
  HTREEITEM n = tvFilms->Selected();
  if (n && tvFilms->Data(n) && tvFilms->State(n) == author::kStateFree) ChooseNode(n);
  tvFilmsChange();
}

void TfKivAuthor::sbUncheckClick() {
  HTREEITEM n = tvFilms->Selected();
  if (n && tvFilms->Data(n) && tvFilms->State(n) == author::kStateChosen) UnchooseNode(n);
  tvFilmsChange();
}

// Ticks a film and adds it to the list to author. The size is read first, so a film whose size
// can't be read leaves the tree, the list and the totals untouched.
bool TfKivAuthor::ChooseNode(HTREEITEM node) {
  auto* film = static_cast<IFilmBox*>(tvFilms->Data(node));
  UINT64 size = 0;
  if (!film || FAILED(film->get_Size(&size))) return false;
  // Whole kilobytes, rounded down for each film: 1500000 bytes count as 1464.
  const uint64_t kb = size / 1024;
  tvFilms->SetState(node, author::kStateChosen);
  selected_size_ += kb;
  ++selected_count_;
  film->AddRef();  // the row's own reference
  char text[32];
  snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(kb));
  lvFilesToAuthor->Add({tvFilms->Text(node), {text}, film});
  RefreshSelectionLine();
  return true;
}

// Undoes ChooseNode. Deleting the row gives back just the row's reference; the node still holds
// its own, so film stays usable for the size query below.
void TfKivAuthor::UnchooseNode(HTREEITEM node) {
  auto* film = static_cast<IFilmBox*>(tvFilms->Data(node));
  if (!film) return;
  tvFilms->SetState(node, author::kStateFree);
  for (int i = 0; i < lvFilesToAuthor->Count(); ++i)
    if (lvFilesToAuthor->Data(i) == film) {
      lvFilesToAuthor->Delete(i);
      break;
    }
  UINT64 size = 0;
  if (SUCCEEDED(film->get_Size(&size))) {
    const uint64_t kb = size / 1024;
    // The size is asked for again and may have grown since the film was chosen, so the unsigned
    // total stops at 0 instead of wrapping round.
    selected_size_ = selected_size_ >= kb ? selected_size_ - kb : 0;
  }
  if (selected_count_ > 0) --selected_count_;
  RefreshSelectionLine();
}

void TfKivAuthor::RefreshSelectionLine() {
  lSelectedInfo->SetCaption(author::SelectionLine(selection_format_, selected_size_, selected_count_));
  // Also works on the sort page: deleting the last film there disables Next through UnchooseNode.
  btnNext->SetEnabled(selected_count_ != 0);
}

HTREEITEM TfKivAuthor::NodeOfFilm(IFilmBox* film) const {
  for (HTREEITEM n : FilmNodes())
    if (tvFilms->Data(n) == film) return n;
  return nullptr;
}

// ---- Order

void TfKivAuthor::MoveRows(bool down) {
  ListView* lv = lvFilesToAuthor;
  const int n = lv->Count();
  if (n == 0 || lv->SelectedCount() == 0) return;
  // A selected row already at the edge stops the whole move, so a selected group isn't squeezed
  // together against the end.
  if (down ? lv->Selected(n - 1) : lv->Selected(0)) return;
  struct Row { forms::ListViewItem item; bool selected; };
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) rows.push_back({*lv->Item(i), lv->Selected(i)});
  // Walking against the direction of travel moves a selected row exactly one place. With B and C
  // selected in A B C D, moving down gives A B D C and then A D B C.
  if (down) {
    for (int i = n - 2; i >= 0; --i)
      if (rows[i].selected) std::swap(rows[i], rows[i + 1]);
  } else {
    for (int i = 1; i < n; ++i)
      if (rows[i].selected) std::swap(rows[i - 1], rows[i]);
  }
  // The rows keep their references: only texts, data and selection move.
  lv->BeginUpdate();
  for (int i = 0; i < n; ++i) {
    lv->SetItem(i, rows[i].item);
    lv->SetSelected(i, rows[i].selected);
  }
  lv->EndUpdate();
}

void TfKivAuthor::sbSortUpClick() {
  MoveRows(false);
  BuildPreview();
}

void TfKivAuthor::sbSortDownClick() {
  MoveRows(true);
  BuildPreview();
}

void TfKivAuthor::sbSortDeleteClick() {
  // Runs backwards because UnchooseNode deletes the row, which shifts those after it. Going
  // through the tree node also clears the tick and corrects the totals.
  for (int i = lvFilesToAuthor->Count() - 1; i >= 0; --i) {
    if (!lvFilesToAuthor->Selected(i)) continue;
    if (HTREEITEM node = NodeOfFilm(static_cast<IFilmBox*>(lvFilesToAuthor->Data(i)))) UnchooseNode(node);
  }
  BuildPreview();
}

void TfKivAuthor::DragRows(int from, int to) {
  // The drop becomes a number of single steps for the selected rows; 0 places means nothing moves
  // and the preview isn't rebuilt.
  author::DragMove m = author::DropMove(from, to, lvFilesToAuthor->Count());
  if (m.places == 0) return;
  for (int i = 0; i < m.places; ++i) MoveRows(m.down);
  BuildPreview();
}

void TfKivAuthor::FillTemplates() {
  cbMenuTemplate->Clear();
  if (!authoring_) return;
  // Init comes first: the engine has to know the disc type and standard before it is asked for its
  // templates.
  if (FAILED(authoring_->Init(Disc(), author::EngineTvStandard(Standard()), 0))) return;
  long count = 0;
  if (FAILED(authoring_->get_TemplatesCount(&count)) || count <= 0) return;
  for (long i = 0; i < count; ++i) {
    BSTR name = nullptr;
    // The engine's index travels with the item because a template without a readable name is
    // skipped. If name 1 of 0 to 2 fails, the second entry in the box is template 2.
    if (SUCCEEDED(authoring_->get_TemplateName(i, &name))) cbMenuTemplate->Add(TakeBstrText(name), reinterpret_cast<void*>(i));
  }
  long current = -1;
  if (FAILED(authoring_->get_CurrentTemplateIndex(&current))) return;
  for (int k = 0; k < cbMenuTemplate->Count(); ++k)
    if (reinterpret_cast<intptr_t>(cbMenuTemplate->Item(k).object) == current) {
      cbMenuTemplate->SetItemIndex(k);  // builds the preview
      break;
    }
}

namespace {

// A bitmap from a whole BMP file in memory, or null when it is not one.
HBITMAP BitmapFromFile(const BYTE* file, size_t size) {
  // Both headers must be present before they are read.
  if (size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPFILEHEADER fh;
  memcpy(&fh, file, sizeof fh);
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(file + sizeof fh);
  // 0x4D42 is "BM", the mark at the start of a BMP file.
  if (fh.bfType != 0x4D42 || fh.bfOffBits >= size || bi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  // A negative height means the rows are stored from the top down; its size is what counts here.
  const LONG w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight < 0 ? -bi->bmiHeader.biHeight : bi->bmiHeader.biHeight;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const size_t stride = ((size_t(w) * bi->bmiHeader.biBitCount + 31) / 32) * 4;
  // Takes uncompressed pictures whose pixel rows fit into the data after the offset. The offset
  // was checked above to be below size, so the subtraction can't wrap.
  if (w <= 0 || h <= 0 || bi->bmiHeader.biCompression != BI_RGB || stride * h > size - fh.bfOffBits) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, file + fh.bfOffBits, bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bmp;
}

}  // namespace

// Hands the engine the chosen template and the films in list order, then shows the menu picture it
// draws. If a step fails, the picture already shown stays. It runs again after changes to the
// template or the order.
void TfKivAuthor::BuildPreview() {
  // ProcessMessages below can deliver another click that leads back here; the flag makes such a
  // nested call return at once.
  if (building_preview_ || !authoring_) return;
  building_preview_ = true;
  Application::Instance().BeginWait();
  BYTE* buffer = nullptr;
  try {
    Application::Instance().ProcessMessages();
    const int sel = cbMenuTemplate->ItemIndex();
    HRESULT hr = E_FAIL;
    if (sel >= 0) {
      hr = authoring_->put_CurrentTemplateIndex(static_cast<long>(reinterpret_cast<intptr_t>(cbMenuTemplate->Item(sel).object)));
      // The file set is emptied first, otherwise films would pile up with each preview and keep
      // their old order.
      if (SUCCEEDED(hr)) hr = authoring_->ResetFileSet();
      for (int i = 0; SUCCEEDED(hr) && i < lvFilesToAuthor->Count(); ++i) {
        BSTR path = nullptr;
        // A film without a path is passed over, whereas a failing AddFile ends the loop and the
        // preview.
        if (FAILED(static_cast<IFilmBox*>(lvFilesToAuthor->Data(i))->get_Path(&path))) continue;
        hr = authoring_->AddFile(path, 0, 0);
        SysFreeString(path);
      }
    }
    if (sel >= 0 && SUCCEEDED(hr) && SUCCEEDED(authoring_->GetMenuPreview(reinterpret_cast<long**>(&buffer))) && buffer) {
      DWORD size = 0;
      memcpy(&size, buffer + 2, sizeof size);  // bfSize
      if (HBITMAP bmp = BitmapFromFile(buffer, size)) {
        ImagePreview->SetBitmap(nullptr);
        if (preview_) DeleteObject(preview_);
        preview_ = bmp;
        FitPreview();
      }
    }
  } catch (...) {
    // The buffer comes from COM's task allocator, so it is freed with CoTaskMemFree on both paths
    // out.
    if (buffer) CoTaskMemFree(buffer);
    Application::Instance().EndWait();
    building_preview_ = false;
    throw;
  }
  if (buffer) CoTaskMemFree(buffer);
  Application::Instance().EndWait();
  building_preview_ = false;
}

// Scales a copy for the holder panel and leaves preview_ at full size, so a later fit can start
// from the original again.
void TfKivAuthor::FitPreview() {
  if (!preview_) return;
  BITMAP b = {};
  GetObjectA(preview_, sizeof b, &b);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  RECT hr = pImageHolder->ClientRect();
  author::Fit f = author::FitPicture(b.bmWidth, b.bmHeight, hr.right, hr.bottom);
  if (f.width <= 0 || f.height <= 0) return;
  // The picture scaled to its place (the image control draws it unscaled).
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
  HBITMAP scaled = CreateCompatibleBitmap(screen, f.width, f.height);
  HGDIOBJ os = SelectObject(src, preview_), od = SelectObject(dst, scaled);
  // Averages the source pixels; the default mode would drop lines when the picture shrinks.
  SetStretchBltMode(dst, HALFTONE);
  StretchBlt(dst, 0, 0, f.width, f.height, src, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY);
  // Both bitmaps have to leave their DCs before the DCs are deleted and the copy goes to the image
  // control.
  SelectObject(src, os);
  SelectObject(dst, od);
  DeleteDC(src);
  DeleteDC(dst);
  ReleaseDC(nullptr, screen);
  ImagePreview->SetBounds(f.left, f.top, f.width, f.height);
  ImagePreview->SetBitmap(scaled);
}

// ---- Method and target

void TfKivAuthor::sbTempPathDlgCallClick() {
  std::string folder = BrowseForFolder(Handle(), "");
  // An empty result leaves the present folder alone.
  if (!folder.empty()) eTempFolder->SetText(folder);
}

void TfKivAuthor::sbPathChoiceDlgClick() {
  // Folder output needs a directory; otherwise the target is a file name, asked for with a save
  // dialog.
  if (GetMethod() == author::kFolders) {
    std::string folder = BrowseForFolder(Handle(), "");
    if (!folder.empty()) eOutPath->SetText(folder);
    return;
  }
  SaveDialog d;
  d.default_ext = "iso";
  d.filter = "Iso files|*.iso";
  d.file_name = eOutPath->Text();
  if (d.Execute(Handle())) eOutPath->SetText(d.file_name);
}

// Returns true when the wizard may go on: nothing is in the way, or the user agrees to overwrite
// it. Methods other than image and folders are not checked.
bool TfKivAuthor::CheckTarget() {
  const std::string path = eOutPath->Text();
  if (GetMethod() == author::kImage) {
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return true;
    return Ask(author::FormatS(file_exists_, {path}) + "\n" + overwrite_file_);
  }
  if (GetMethod() == author::kFolders) {
    std::string mask = author::FolderMask(Disc());
    for (size_t at; (at = mask.find("//")) != std::string::npos;) mask.replace(at, 2, "\\");
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + mask).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return true;
    bool found = false;
    do {
      // Looks for the first entry that is not a directory. "." and ".." are directories, so an
      // existing but empty folder leads to no question.
      found = !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    } while (!found && FindNextFileA(h, &fd));
    // The search ends before the question is shown, so no handle stays open on the folder while
    // the user decides.
    FindClose(h);
    if (!found) return true;
    return Ask(author::FormatS(folders_exist_, {path, author::DiscName(Disc())}) + "\n" + overwrite_folders_);
  }
  return true;
}

// ---- Stored values

void TfKivAuthor::StateLoad(TRegistryEx& reg) {
  Remembered& st = Stored();
  // Without a stored value the folder is derived from the Windows temporary folder, and the
  // targets take their fallbacks from the table.
  st.temp_folder = ReadStringDef(reg, "TempFolder", author::DefaultTempFolder(WindowsTempFolder()));
  for (int i = 0; i < 6; ++i) st.targets[i] = ReadStringDef(reg, author::kTargetValues[i].name, author::kTargetValues[i].fallback);
}

void TfKivAuthor::StateSave(TRegistryEx& reg) {
  Remembered& st = Stored();
  for (int i = 0; i < 6; ++i) reg.WriteString(author::kTargetValues[i].name, st.targets[i]);
  // The folder is read back from the edit, so what the user typed is what gets stored.
  st.temp_folder = eTempFolder->Text();
  reg.WriteString("TempFolder", st.temp_folder);
}

// ---- Opening

TfKivAuthor* ShowAuthorWizard(forms::Component* owner) {
  // An open wizard is shown again instead of making a second one. If Create fails the pointer
  // stays null, and the next call tries again.
  if (!fKivAuthor) fKivAuthor = TfKivAuthor::Create(owner);
  if (fKivAuthor) fKivAuthor->ShowForm();
  return fKivAuthor;
}

bool PerformAuthoringStartAction(forms::Component* main, int action) {
  // The result tells whether the action was meant for the wizard, not whether the window could be
  // opened.
  if (action != kStartActionBurnDisc) return false;
  ShowAuthorWizard(main);
  return true;
}

}  // namespace kiv::app
