// The property-page base: its site, objects, dirty state, apply and the
// dialog it shows.
#include "com_test_util.h"
#include "dshow/proppage.h"
#include "test_filters.h"

namespace {

constexpr int kDialog = 201, kTitle = 202;

// Lives on the test's stack, so Release only counts down and deletes nothing. The count starts at
// 1 for the test itself; a page that holds the site brings it to 2.
class CountingSite : public IPropertyPageSite {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPropertyPageSite)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  // Keeps the latest flags, which lets the test see that SetDirty reached the site.
  STDMETHODIMP OnStatusChange(DWORD flags) override {
    last_status = flags;
    ++status_changes;
    return S_OK;
  }
  STDMETHODIMP GetLocaleID(LCID* id) override {
    *id = 0;
    return S_OK;
  }
  STDMETHODIMP GetPageContainer(IUnknown** c) override {
    *c = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
  ULONG refs = 1;
  DWORD last_status = 0;
  int status_changes = 0;
};

class TestPage : public CBasePropertyPage {
 public:
  TestPage() : CBasePropertyPage(L"test page", nullptr, GetModuleHandleW(nullptr), kDialog, kTitle) {}
  // The reference gained by the query stays in filter until OnDisconnect gives it back. A failed
  // query is returned as it is, and SetObjects passes that code on to its caller.
  HRESULT OnConnect(IUnknown* object) override {
    ++connects;
    if (!object) return E_POINTER;
    return object->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
  }
  // The null check covers a disconnect with no filter held, and clearing the pointer keeps a later
  // call from releasing it twice.
  HRESULT OnDisconnect() override {
    ++disconnects;
    if (filter) filter->Release();
    filter = nullptr;
    return S_OK;
  }
  // Notes the window that exists during the call, to compare with the one the page reports after
  // Activate.
  HRESULT OnActivate() override {
    activated_with = window();
    return S_OK;
  }
  HRESULT OnApplyChanges() override {
    ++applies;
    return S_OK;
  }
  INT_PTR OnReceiveMessage(HWND, UINT msg, WPARAM, LPARAM) override {
    if (msg == WM_INITDIALOG) ++init_dialogs;
    return FALSE;
  }
  IBaseFilter* filter = nullptr;
  HWND activated_with = nullptr;
  int connects = 0, disconnects = 0, applies = 0, init_dialogs = 0;
};

class PropertyPage : public ComTest {};

TEST_F(PropertyPage, SiteObjectsDirtyAndApply) {
  auto* page = new TestPage();
  IPropertyPage* pp = nullptr;
  // The reference from this query is the one the test holds on the page; pp->Release() at the end
  // gives it up.
  ASSERT_EQ(page->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&pp)), S_OK);
  // Clearing a site that was not set is an error, not a harmless call.
  EXPECT_EQ(pp->SetPageSite(nullptr), E_UNEXPECTED);
  CountingSite site;
  EXPECT_EQ(pp->SetPageSite(&site), S_OK);
  EXPECT_EQ(site.refs, 2u);
  // A second site is refused until the first is cleared with null, even when it is the same
  // object.
  EXPECT_EQ(pp->SetPageSite(&site), E_UNEXPECTED);
  EXPECT_EQ(pp->Apply(), E_UNEXPECTED);  // no object yet

  auto* sink = new TestSink();
  // The test's own reference keeps the sink alive while the page connects and disconnects, so its
  // count can still be read afterwards.
  sink->AddRef();
  IUnknown* objects[] = {static_cast<IBaseFilter*>(sink)};
  ASSERT_EQ(pp->SetObjects(1, objects), S_OK);
  EXPECT_EQ(page->filter, static_cast<IBaseFilter*>(sink));
  EXPECT_EQ(pp->IsPageDirty(), S_FALSE);
  EXPECT_EQ(pp->Apply(), S_OK);
  EXPECT_EQ(page->applies, 0);  // nothing to apply

  // Marks the page and notifies the site in one call; the next Apply then reaches OnApplyChanges
  // once and clears the mark.
  page->SetDirty();
  EXPECT_EQ(site.last_status, static_cast<DWORD>(PROPPAGESTATUS_DIRTY));
  EXPECT_EQ(pp->IsPageDirty(), S_OK);
  EXPECT_EQ(pp->Apply(), S_OK);
  EXPECT_EQ(page->applies, 1);
  EXPECT_EQ(pp->IsPageDirty(), S_FALSE);

  // A new object replaces the old one, disconnecting it; none only disconnects.
  ASSERT_EQ(pp->SetObjects(1, objects), S_OK);
  EXPECT_EQ(page->disconnects, 1);
  ASSERT_EQ(pp->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(page->disconnects, 2);
  EXPECT_EQ(page->filter, nullptr);
  // Only the test's reference is left, so both connects gave back what they took.
  EXPECT_EQ(RefCount(sink), 1u);

  // An object the page cannot use is refused.
  IUnknown* wrong[] = {&site};
  // The site answers only to IUnknown and IPropertyPageSite, so the query in OnConnect fails and
  // the refused object leaves the page with nothing to apply to.
  EXPECT_EQ(pp->SetObjects(1, wrong), E_NOINTERFACE);
  EXPECT_EQ(pp->Apply(), E_UNEXPECTED);

  // The site is a local variable, so the page has to let go of it before the test returns.
  EXPECT_EQ(pp->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(site.refs, 1u);
  pp->Release();
  sink->Release();
}

TEST_F(PropertyPage, ShowsItsDialogAndReportsItsInfo) {
  auto* page = new TestPage();
  IPropertyPage* pp = nullptr;
  ASSERT_EQ(page->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&pp)), S_OK);
  PROPPAGEINFO info;
  ASSERT_EQ(pp->GetPageInfo(&info), S_OK);
  EXPECT_STREQ(info.pszTitle, L"Test Page");
  EXPECT_GT(info.size.cx, 0);
  EXPECT_GT(info.size.cy, 0);
  // The title was allocated for the caller, who frees it with the COM allocator.
  CoTaskMemFree(info.pszTitle);

  HWND parent = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  RECT r = {5, 5, 205, 105};
  // Without a window from Activate there is nothing to show.
  EXPECT_EQ(pp->Show(SW_SHOW), E_UNEXPECTED);
  ASSERT_EQ(pp->Activate(parent, &r, FALSE), S_OK);
  ASSERT_NE(page->window(), nullptr);
  EXPECT_EQ(page->activated_with, page->window());
  EXPECT_EQ(GetParent(page->window()), parent);
  EXPECT_GE(page->init_dialogs, 1);
  EXPECT_EQ(pp->Activate(parent, &r, FALSE), E_UNEXPECTED);
  EXPECT_EQ(pp->Show(SW_HIDE), S_OK);
  // The handle is saved first because Deactivate destroys the dialog, and the check after it needs
  // the old handle.
  HWND dialog = page->window();
  ASSERT_EQ(pp->Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(pp->Deactivate(), E_UNEXPECTED);
  DestroyWindow(parent);
  pp->Release();
}

}  // namespace
