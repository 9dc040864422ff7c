/*
 * Hosts property pages in a modal window, one tab for each page. The constructor builds the
 * controls and the window, takes references on the pages and the object, and lets FormCreate size
 * the dialog and activate the pages. The destructor raises OnDestroy, where FormDestroy applies
 * and detaches the pages, and only then drops the references. FPageCount marks how many entries of
 * FPages are held, and the loops over the pages run up to it.
 */
#include "app/forms/encoder_host.h"

#include "app/components/globals.h"
#include "platform/forms/layout.h"

namespace kiv::app {
namespace {

// The panel's height of 38 below the 192 of the page area makes the client height of 230 set in
// the constructor.
const forms::ControlDef kLayout[] = {
    {forms::Make<forms::Panel>, "pButtons", nullptr, 0, 192, 269, 38, "", 0, forms::kAlignBottom, "Panel"},
    {forms::Make<forms::Button>, "btnOk", "pButtons", 106, 8, 75, 23, "OK"},
    {forms::Make<forms::Button>, "btnCancel", "pButtons", 186, 8, 75, 23, "Cancel"},
    {forms::Make<forms::PageControl>, "PageControl", nullptr, 0, 0, 269, 192, "", 0, forms::kAlignClient},
};

// The page's title (a task-memory string, not a BSTR).
std::string TitleOf(const PROPPAGEINFO& info) {
  if (!info.pszTitle) return {};
  // With -1 as length the count includes the ending zero, so 1 means an empty title and 0 a
  // failure. The zero is cut off again below.
  const int n = WideCharToMultiByte(CP_ACP, 0, info.pszTitle, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, info.pszTitle, -1, text.data(), n, nullptr, nullptr);
  text.resize(size_t(n - 1));
  return text;
}

}  // namespace

STDMETHODIMP TfPpHolder::PageSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPropertyPageSite)) {
    *ppv = static_cast<IPropertyPageSite*>(this);
    // No AddRef is needed before returning, as the site's count is fixed.
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

TfPpHolder::TfPpHolder(forms::Component* owner, IPropertyPage* const* pages, IUnknown* object)
    : forms::Form(owner, "TfPpHolder") {
  SetName("fPpHolder");
  SkinForm = new skins::SkinForm(this, "Dialog");
  SetBorderStyle(forms::BorderStyle::kDialog);
  SetMinimizeBox(false);
  FormPlacement = new TFormPlacement(this);
  FormPlacement->CompanyName = "Brindlecast";
  forms::BuildLayout(*this, kLayout);
  PageControl = Find<forms::PageControl>("PageControl");
  btnOk = Find<forms::Button>("btnOk");
  btnCancel = Find<forms::Button>("btnCancel");
  btnOk->SetModalResult(forms::mrOk);
  btnCancel->SetModalResult(forms::mrCancel);
  OnDestroy = [this](forms::Form*) { FormDestroy(); };
  SetClientSize(269, 230);
  // The window has to exist before FormCreate, which passes the sheets' handles to the pages.
  Create();
  ApplyLanguage();

  FPageObject = object;
  if (FPageObject) FPageObject->AddRef();
  for (int i = 0; pages && pages[i] && i < kMaxPages; ++i) {
    FPages[i] = pages[i];
    FPages[i]->AddRef();
    // A page needs its site and its objects before it can be activated.
    FPages[i]->SetPageSite(&FPageSite);
    FPages[i]->SetObjects(1, &FPageObject);
    FPageCount = i + 1;
  }
  FormCreate();
}

TfPpHolder::~TfPpHolder() {
  // Must come first: FormDestroy still calls the pages, so their references are released only
  // afterwards.
  RaiseDestroy();
  for (int i = 0; i < FPageCount; ++i) ReleaseAndClear(FPages[i]);
  ReleaseAndClear(FPageObject);
}

void TfPpHolder::ApplyLanguage() {
  SetCaption(Localize(2900, "ENCODER SETTINGS"));
  btnCancel->SetCaption(Localize(1627, "&Cancel"));
  btnOk->SetCaption(Localize(1628, "OK"));
}

void TfPpHolder::FormCreate() {
  for (int i = 0; i < FPageCount; ++i) {
    PROPPAGEINFO info = {sizeof info};
    const bool have_info = SUCCEEDED(FPages[i]->GetPageInfo(&info));
    // The sheet is added even when the page gives no information, so that tab i stays the tab of
    // page i.
    forms::Panel* sheet = PageControl->AddPage(have_info ? TitleOf(info) : std::string());
    if (!have_info) continue;
    // The page allocated these strings and the caller has to free them; TitleOf has already made
    // its copy.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    // Grow the dialog until the sheet holds the page.
    const RECT client = ClientRect();
    // Only growth is allowed. A page 300 wide on a sheet 260 wide adds 40 to the client width, and
    // a smaller page adds nothing.
    const int dx = info.size.cx > sheet->Width() ? info.size.cx - sheet->Width() : 0;
    const int dy = info.size.cy > sheet->Height() ? info.size.cy - sheet->Height() : 0;
    if (dx || dy) SetClientSize(client.right + dx, client.bottom + dy);
  }
  if (FPageCount > 0) {
    forms::Panel* first = PageControl->Page(0);
    // Measured after the loop above, so the pages get the size of the fully grown dialog rather
    // than that of an earlier step.
    const RECT r = {0, 0, first->Width(), first->Height()};
    for (int i = 0; i < FPageCount; ++i) {
      FPages[i]->Activate(PageControl->Page(i)->Handle(), &r, FALSE);
      FPages[i]->Show(SW_SHOW);
    }
  }
  CenterOnScreen();
}

void TfPpHolder::FormDestroy() {
  // Every page applies before any is deactivated: pages of one filter share
  // its settings, and a deactivated page may no longer hold its values.
  if (GetModalResult() != forms::mrCancel)
    for (int i = 0; i < FPageCount; ++i) FPages[i]->Apply();
  // Detaching runs after Cancel too, so that no page keeps a pointer to the site, which ends with
  // this window.
  for (int i = 0; i < FPageCount; ++i) {
    FPages[i]->Deactivate();
    FPages[i]->SetObjects(0, &FPageObject);
    FPages[i]->SetPageSite(nullptr);
  }
}

}  // namespace kiv::app
