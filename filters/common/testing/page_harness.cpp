/*
 * Drives a property page in two ways. PageHarness hosts one page directly: Create, Connect and
 * Activate in that order, after which the control helpers act on its dialog by sending messages,
 * while RecordingSite notes what the page reports. ShowInPropertyFrame instead opens the system's
 * modal property frame on one thread, while a second thread walks its tabs, records them and
 * cancels it. The FrameRun record carries the results between those threads.
 */
#include "page_harness.h"

#include <commctrl.h>
#include <prsht.h>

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

// Keeps the latest flags and a running count, so a test can tell a repeated report from none.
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

// Takes the page down in the reverse order of its setup: dialog, objects, site, then the page
// itself. The page has to drop the site before the harness's own member disappears, and the parent
// window goes after the dialog inside it.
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
  // When SetPageSite fails below, the page stays held and the destructor releases it.
  if (FAILED(hr)) return hr;
  return page->SetPageSite(&site);
}

HRESULT PageHarness::Connect(IUnknown* object) { return page->SetObjects(1, &object); }

HRESULT PageHarness::Activate() {
  // The frame is created without the visible style and is kept for later activations.
  if (!parent)
    parent = CreateWindowExW(0, L"STATIC", L"page frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!parent) return E_FAIL;
  PROPPAGEINFO info = {};
  HRESULT hr = page->GetPageInfo(&info);
  if (FAILED(hr)) return hr;
  // GetPageInfo hands these strings to the caller to free; CoTaskMemFree accepts null for those
  // not given.
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszDocString);
  CoTaskMemFree(info.pszHelpFile);
  RECT r = {0, 0, info.size.cx, info.size.cy};
  hr = page->Activate(parent, &r, FALSE);
  // The page's dialog is taken to be the parent's first child window. Until this is set, the
  // control helpers have no dialog to work on.
  dialog = GetWindow(parent, GW_CHILD);
  return hr;
}

void PageHarness::Deactivate() {
  // A null dialog marks an inactive page, so a repeated call, or the destructor after this one,
  // does not deactivate it twice.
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

// Replays what the page sees when a user edits a field and leaves it: the new text, then the
// change, then the loss of focus.
void PageHarness::Type(int id, const char* text) {
  SetWindowTextA(Item(id), text);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(Item(id)));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(id)));
}

void PageHarness::Select(int id, int index) {
  SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify the parent, so the page would miss the choice without this
  // message.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
}

// Gives -1 (CB_ERR) when nothing is selected.
int PageHarness::Selection(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }

int PageHarness::Count(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0)); }

std::string PageHarness::Entry(int id, int index) const {
  char text[256] = "";
  LRESULT n = SendMessageA(Item(id), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_GETLBTEXT takes no buffer size, so the length is checked first. It excludes the closing
  // null: 255 characters still fit, 256 do not. A negative length means there is no such entry.
  if (n < 0 || n >= static_cast<LRESULT>(sizeof text)) return "";
  SendMessageA(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

namespace {

struct FrameRun {
  FilterModule* module;
  CLSID filter;
  int text_id;
  DWORD frame_thread = 0;
  FrameView view;
};

BOOL CALLBACK FindFrame(HWND wnd, LPARAM lp) {
  auto* found = reinterpret_cast<HWND*>(lp);
  // The property frame is recognised as a visible window with a tab control directly inside it.
  // Returning FALSE ends the search.
  if (IsWindowVisible(wnd) && FindWindowExW(wnd, nullptr, WC_TABCONTROLW, nullptr)) {
    *found = wnd;
    return FALSE;
  }
  return TRUE;
}

struct ChildById {
  int id;
  HWND found;
};

BOOL CALLBACK FindChild(HWND wnd, LPARAM lp) {
  auto* c = reinterpret_cast<ChildById*>(lp);
  // Hidden controls do not count, so a page that is not on show cannot supply the text.
  if (GetDlgCtrlID(wnd) == c->id && IsWindowVisible(wnd)) {
    c->found = wnd;
    return FALSE;
  }
  return TRUE;
}

// Runs on its own thread while the frame's modal loop runs on the frame thread.
DWORD WINAPI WatchFrame(void* arg) {
  auto* run = static_cast<FrameRun*>(arg);
  HWND frame = nullptr;
  // Looks every 50 ms for about 5 seconds, since the frame appears some time after this thread
  // starts.
  for (int i = 0; i < 100 && !frame; ++i) {
    Sleep(50);
    EnumThreadWindows(run->frame_thread, FindFrame, reinterpret_cast<LPARAM>(&frame));
  }
  if (!frame) return 1;
  run->view.found = true;
  HWND tab = FindWindowExW(frame, nullptr, WC_TABCONTROLW, nullptr);
  int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t title[128] = L"";
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = 128;
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    run->view.tabs.push_back(title);
    // Selecting the tab comes first, because a property sheet creates a page's window only when
    // the page is first shown.
    SendMessageW(frame, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(frame, PSM_GETCURRENTPAGEHWND, 0, 0));
    ChildById child = {run->text_id, nullptr};
    if (page) EnumChildWindows(page, FindChild, reinterpret_cast<LPARAM>(&child));
    char text[256] = "";
    if (child.found) GetWindowTextA(child.found, text, sizeof text);
    // Added even when the control is missing, so that texts and tabs keep the same index.
    run->view.texts.push_back(text);
  }
  // Cancelling ends the modal loop, which lets OleCreatePropertyFrame return on the frame thread.
  PostMessageW(frame, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

DWORD WINAPI RunFrame(void* arg) {
  auto* run = static_cast<FrameRun*>(arg);
  if (FAILED(OleInitialize(nullptr))) return 1;
  IUnknown* filter = nullptr;
  ISpecifyPropertyPages* specify = nullptr;
  CAUUID pages = {};
  HRESULT hr = run->module->Create(run->filter, IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
  if (SUCCEEDED(hr)) hr = specify->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&filter));
  if (SUCCEEDED(hr)) hr = specify->GetPages(&pages);
  if (SUCCEEDED(hr)) {
    // Must be set before the watcher starts, as the watcher searches this thread's windows.
    run->frame_thread = GetCurrentThreadId();
    HANDLE watcher = CreateThread(nullptr, 0, WatchFrame, run, 0, nullptr);
    hr = OleCreatePropertyFrame(nullptr, 0, 0, L"Properties", 1, &filter, pages.cElems, pages.pElems, 0x409, 0,
                                nullptr);
    if (watcher) {
      // Lets the watcher finish with the record before the result is handed back.
      WaitForSingleObject(watcher, 10000);
      CloseHandle(watcher);
    }
    CoTaskMemFree(pages.pElems);
  }
  run->view.result = hr;
  if (filter) filter->Release();
  if (specify) specify->Release();
  OleUninitialize();
  return 0;
}

}  // namespace

FrameView ShowInPropertyFrame(FilterModule& module, REFCLSID filter, int text_id) {
  FrameView view;
  // The frame creates the pages from their class ids, so the module must be registered first.
  view.result = module.Register();
  if (FAILED(view.result)) return view;
  // On the heap rather than the stack, because the frame thread may outlive this call after a
  // timeout.
  auto* run = new FrameRun{&module, filter, text_id};
  HANDLE thread = CreateThread(nullptr, 0, RunFrame, run, 0, nullptr);
  if (!thread) {
    delete run;
    view.result = E_FAIL;
    return view;
  }
  if (WaitForSingleObject(thread, 20000) != WAIT_OBJECT_0) {
    CloseHandle(thread);
    view.result = E_ABORT;
    return view;  // the frame still runs: its record is left to it
  }
  CloseHandle(thread);
  view = run->view;
  delete run;
  return view;
}
