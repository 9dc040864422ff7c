// The encoder settings dialog over pages of our own that log every call: the
// order of the calls, OK applying every page before any is deactivated,
// Cancel and the close box applying nothing, growing to the largest page,
// the page limit, no pages at all, the site's interface, and balanced
// references of the pages and the edited object.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ocidl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/forms/encoder_host.h"
#include "app/forms/tests/window_driver.h"
#include "com_testing.h"

namespace kiv::app {
namespace {

using Log = std::vector<std::string>;

// Plays the edited object. It is counted but never freed, because it lives in the fixture. refs
// starts at 1 for that owner, so 1 after a run means the references taken and released balance.
class CountedObject : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  ULONG refs = 1;
};

// Logs the calls the tests compare into one log shared by the pages, so that the order across
// pages shows, and keeps arguments for later checks. Release deletes nothing: the test owns the
// page and reads it after the dialog is gone.
class FakePage : public IPropertyPage {
 public:
  FakePage(Log* log, std::string name, SIZE size, bool info = true)
      : log_(log), name_(std::move(name)), size_(size), info_(info) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IPropertyPage)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
    Add(site ? "site" : "no site");
    if (site) {
      IUnknown* u = nullptr;
      site_answers = site->QueryInterface(IID_IPropertyPageSite, reinterpret_cast<void**>(&u)) == S_OK && u == site;
      // Starts as a non-null dummy so that !other proves the site cleared the pointer when it
      // refused the interface.
      IUnknown* other = reinterpret_cast<IUnknown*>(1);
      site_answers = site_answers && site->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&other)) ==
                                         E_NOINTERFACE && !other;
      LCID lcid = 0;
      site_answers = site_answers && site->GetLocaleID(&lcid) == E_NOTIMPL && site->OnStatusChange(0) == S_OK &&
                     site->TranslateAccelerator(nullptr) == S_OK;
    }
    return S_OK;
  }
  STDMETHODIMP Activate(HWND parent, LPCRECT r, BOOL modal) override {
    Add("activate");
    rect = *r;
    parent_ = parent;
    modal_ = modal;
    // Created without WS_VISIBLE, so the window appears only through Show, and it takes the page's
    // own size, not that of the rectangle.
    window = CreateWindowA("STATIC", name_.c_str(), WS_CHILD | SS_CENTER, r->left, r->top, size_.cx, size_.cy, parent,
                           nullptr, nullptr, nullptr);
    return S_OK;
  }
  STDMETHODIMP Deactivate() override {
    Add("deactivate");
    if (window) DestroyWindow(window);
    window = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
    Add("info");
    if (!info_) return E_FAIL;
    auto dup = [](const wchar_t* s) {
      // The caller of GetPageInfo frees these strings with CoTaskMemFree, so they cannot be
      // literals or come from new.
      auto* p = static_cast<wchar_t*>(CoTaskMemAlloc((wcslen(s) + 1) * sizeof(wchar_t)));
      wcscpy(p, s);
      return p;
    };
    std::wstring title(name_.begin(), name_.end());
    info->pszTitle = dup(title.c_str());
    info->size = size_;
    info->pszDocString = dup(L"doc");
    info->pszHelpFile = dup(L"help");
    info->dwHelpContext = 0;
    return S_OK;
  }
  STDMETHODIMP SetObjects(ULONG n, IUnknown** objects) override {
    Add("objects " + std::to_string(n));
    // Overwritten by each call. The host also passes a count of 0 when it lets the object go, so a
    // true value after the run means the array pointer was not null even then.
    objects_ok = objects != nullptr;
    return S_OK;
  }
  STDMETHODIMP Show(UINT cmd) override {
    Add("show " + std::to_string(cmd));
    if (window) ShowWindow(window, cmd);
    return S_OK;
  }
  STDMETHODIMP Move(LPCRECT) override { return S_OK; }
  // The page reports no changes, yet OK is expected to apply it, so the host must not skip
  // unchanged pages.
  STDMETHODIMP IsPageDirty() override { return S_FALSE; }
  STDMETHODIMP Apply() override {
    Add("apply");
    return S_OK;
  }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

  ULONG refs = 1;
  RECT rect = {};
  HWND window = nullptr;
  HWND parent_ = nullptr;
  // Starts as TRUE so that FALSE after a run can only come from Activate.
  BOOL modal_ = TRUE;
  bool site_answers = false, objects_ok = false;

 private:
  // Only() splits an entry at its first space, so page names must not contain one.
  void Add(const std::string& what) { log_->push_back(name_ + " " + what); }
  Log* log_;
  std::string name_;
  SIZE size_;
  bool info_;
};

// The calls of the log that begin with one of the words, in order, without the page names.
Log Only(const Log& log, const std::vector<std::string>& words) {
  Log out;
  for (const std::string& e : log) {
    const std::string what = e.substr(e.find(' ') + 1);
    // rfind(w, 0) == 0 is a prefix test: "show" matches "show 5", but "site" does not match "no
    // site". The page name is cut off only for the comparison; the whole entry is returned.
    for (const std::string& w : words)
      if (what.rfind(w, 0) == 0) out.push_back(e);
  }
  return out;
}

class EncoderHost : public kiv::test::ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    test::InitApp();
  }
  // Shows the dialog over pages, answered by pressing button (or WM_CLOSE
  // for null); returns the dialog's client size while it was shown.
  SIZE Run(std::vector<FakePage*> pages, const char* button) {
    std::vector<IPropertyPage*> array(pages.begin(), pages.end());
    // The page array ends with a null pointer, so an empty list is passed as a single null.
    array.push_back(nullptr);
    SIZE client = {};
    std::string b = button ? button : "";
    // Registered before ShowModal, which does not return until the dialog is closed. The closing
    // message is posted, not sent, so this callback can finish before the dialog acts on it.
    test::AnswerWindow("TfPpHolder", [&client, b](HWND dlg) {
      RECT r;
      GetClientRect(dlg, &r);
      client = {r.right, r.bottom};
      if (b.empty()) PostMessageA(dlg, WM_CLOSE, 0, 0);
      else PostMessageA(test::FindNamed(dlg, b), BM_CLICK, 0, 0);
    });
    {
      // The inner scope destroys the holder before Run returns, so any calls or releases its
      // destructor makes are already counted when a test looks.
      TfPpHolder holder(nullptr, array.data(), &object_);
      EXPECT_EQ(holder.PageCount(), int(std::min<size_t>(pages.size(), TfPpHolder::kMaxPages)));
      holder.ShowModal();
    }
    return client;
  }
  Log log_;
  CountedObject object_;
};

TEST_F(EncoderHost, OkAppliesEveryPageBeforeAnyIsDeactivated) {
  FakePage small(&log_, "A", {200, 120}), large(&log_, "B", {420, 260});
  const SIZE client = Run({&small, &large}, "btnOk");
  EXPECT_EQ(Only(log_, {"site", "objects 1"}),
            (Log{"A site", "A objects 1", "B site", "B objects 1"}))
      << "each page gets the site, then the object";
  // Deactivate destroys a page's window, so applying all pages first means each Apply still has
  // its window.
  EXPECT_EQ(Only(log_, {"apply", "deactivate"}), (Log{"A apply", "B apply", "A deactivate", "B deactivate"}));
  // Each page is told to drop the object before it loses its site.
  EXPECT_EQ(Only(log_, {"objects 0", "no site"}), (Log{"A objects 0", "A no site", "B objects 0", "B no site"}));
  EXPECT_EQ(Only(log_, {"show"}), (Log{"A show 5", "B show 5"}));
  // Grown to the larger page; both activated with the first sheet's rectangle, not modal.
  EXPECT_GE(large.rect.right - large.rect.left, 420);
  EXPECT_GE(large.rect.bottom - large.rect.top, 260);
  EXPECT_EQ(memcmp(&small.rect, &large.rect, sizeof(RECT)), 0);
  EXPECT_EQ(small.modal_, FALSE);
  EXPECT_NE(small.parent_, large.parent_) << "each page on its own sheet";
  EXPECT_GT(client.cx, 420);
  EXPECT_GT(client.cy, 260 + 38);
  EXPECT_TRUE(small.site_answers) << "the site answers as a site";
  EXPECT_TRUE(small.objects_ok);
  EXPECT_EQ(small.refs, 1u);
  EXPECT_EQ(large.refs, 1u);
  EXPECT_EQ(object_.refs, 1u) << "the edited object's references are balanced";
}

TEST_F(EncoderHost, CancelAndTheCloseBoxApplyNothing) {
  // The cast gives both elements the type const char*; the list's type could not be deduced with a
  // bare nullptr.
  for (const char* button : {"btnCancel", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(button ? button : "close box");
    log_.clear();
    // The second page is 500 x 500 but its GetPageInfo fails, so the host never learns that size.
    FakePage page(&log_, "A", {100, 80}), no_info(&log_, "B", {500, 500}, false);
    const SIZE client = Run({&page, &no_info}, button);
    EXPECT_TRUE(Only(log_, {"apply"}).empty());
    EXPECT_EQ(Only(log_, {"deactivate"}), (Log{"A deactivate", "B deactivate"}));
    EXPECT_EQ(Only(log_, {"activate"}), (Log{"A activate", "B activate"})) << "a page without information still shows";
    EXPECT_LT(client.cx, 500) << "a page without information does not size the dialog";
    EXPECT_EQ(page.refs, 1u);
    EXPECT_EQ(no_info.refs, 1u);
    EXPECT_EQ(object_.refs, 1u);
  }
}

TEST_F(EncoderHost, AtMostThirtyTwoPagesAndNoneAtAll) {
  std::vector<std::unique_ptr<FakePage>> owned;
  std::vector<FakePage*> pages;
  // One page more than the limit of 32. One page therefore gets neither activate nor apply, but
  // its count must still end at 1.
  for (int i = 0; i < 33; ++i) {
    owned.push_back(std::make_unique<FakePage>(&log_, "P" + std::to_string(i), SIZE{60, 40}));
    pages.push_back(owned.back().get());
  }
  Run(pages, "btnOk");
  EXPECT_EQ(Only(log_, {"apply"}).size(), 32u);
  EXPECT_EQ(Only(log_, {"activate"}).size(), 32u);
  for (const auto& p : owned) EXPECT_EQ(p->refs, 1u);
  EXPECT_EQ(object_.refs, 1u);

  log_.clear();
  // Even without pages the dialog opens and has to be answered, but no page call may be logged.
  Run({}, "btnOk");
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(object_.refs, 1u);
}

}  // namespace
}  // namespace kiv::app
