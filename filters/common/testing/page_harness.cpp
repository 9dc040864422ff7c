#include "page_harness.h"

STDMETHODIMP RecordingSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPropertyPageSite)) {
    *ppv = static_cast<IPropertyPageSite*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP RecordingSite::OnStatusChange(DWORD flags) {
  last_status = flags;
  ++status_changes;
  return S_OK;
}

STDMETHODIMP RecordingSite::GetLocaleID(LCID* id) {
  if (!id) return E_POINTER;
  *id = 0x409;
  return S_OK;
}

STDMETHODIMP RecordingSite::GetPageContainer(IUnknown** c) {
  if (c) *c = nullptr;
  return E_NOTIMPL;
}

PageHarness::~PageHarness() {
  if (page) {
    if (dialog) page->Deactivate();
    page->SetObjects(0, nullptr);
    page->SetPageSite(nullptr);
    page->Release();
  }
  if (parent) DestroyWindow(parent);
}

HRESULT PageHarness::Create(FilterModule& module, REFCLSID clsid) {
  HRESULT hr = module.Create(clsid, IID_IPropertyPage, reinterpret_cast<void**>(&page));
  if (FAILED(hr)) return hr;
  return page->SetPageSite(&site);
}

HRESULT PageHarness::Connect(IUnknown* object) { return page->SetObjects(1, &object); }

HRESULT PageHarness::Activate() {
  if (!parent)
    parent = CreateWindowExW(0, L"STATIC", L"page frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!parent) return E_FAIL;
  PROPPAGEINFO info = {};
  HRESULT hr = page->GetPageInfo(&info);
  if (FAILED(hr)) return hr;
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszDocString);
  CoTaskMemFree(info.pszHelpFile);
  RECT r = {0, 0, info.size.cx, info.size.cy};
  hr = page->Activate(parent, &r, FALSE);
  dialog = GetWindow(parent, GW_CHILD);
  return hr;
}

void PageHarness::Deactivate() {
  if (!dialog) return;
  page->Deactivate();
  dialog = nullptr;
}

std::string PageHarness::Text(int id) const {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void PageHarness::Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }

void PageHarness::Type(int id, const char* text) {
  SetWindowTextA(Item(id), text);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(Item(id)));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(id)));
}

void PageHarness::Select(int id, int index) {
  SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
}

int PageHarness::Selection(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }

int PageHarness::Count(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0)); }

std::string PageHarness::Entry(int id, int index) const {
  char text[256] = "";
  LRESULT n = SendMessageA(Item(id), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0 || n >= static_cast<LRESULT>(sizeof text)) return "";
  SendMessageA(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}
