// The form layer driven as another program would drive it: through window
// messages to real windows found by their component names.
#include <gtest/gtest.h>

#include "platform/forms/actions.h"
#include "platform/forms/layout.h"

namespace kiv::forms {
namespace {

class FormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    Application::Instance().Initialize(GetModuleHandleA(nullptr));
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) {
      Application::Instance().ProcessMessages();
      Sleep(5);
    }
  }
};

struct Search {
  const char* name;
  HWND found;
};

BOOL CALLBACK MatchName(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  char buf[64] = {};
  ATOM a = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(h, "KivName")));
  if (a && GlobalGetAtomNameA(a, buf, sizeof buf) && strcmp(buf, s->name) == 0) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

HWND FindByName(HWND parent, const char* name) {
  Search s = {name, nullptr};
  EnumChildWindows(parent, MatchName, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

const ControlDef kLayout[] = {
    {Make<Panel>, "pBar", nullptr, 0, 0, 300, 60},
    {Make<SpeedButton>, "sbA", "pBar", 4, 4, 40, 24, "A", 2},
    {Make<SpeedButton>, "sbB", "pBar", 48, 4, 40, 24, "B", 2},
    {Make<SpeedButton>, "sbLoop", "pBar", 92, 4, 40, 24, "Loop", 3, kAllowAllUp},
    {Make<SpeedButton>, "sbPlain", "pBar", 136, 4, 40, 24, "P"},
    {Make<SpeedButton>, "sbOff", "pBar", 180, 4, 40, 24, "Off", 0, kDisabled},
    {Make<Label>, "lText", nullptr, 4, 70, 100, 16, "hello"},
    {Make<ComboBox>, "cbList", nullptr, 4, 90, 120, 200},
    {Make<TrackBar>, "tbPos", nullptr, 4, 120, 200, 24},
    {Make<ListBox>, "lbItems", nullptr, 4, 150, 200, 80},
};

TEST_F(FormsTest, LayoutMakesNamedWindowsThatAnswerTheirMessages) {
  Form form(nullptr, "TKivTestForm");
  BuildLayout(form, kLayout);
  form.Create();
  HWND a = FindByName(form.Handle(), "sbA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Control::FromHandle(a), form.Find<SpeedButton>("sbA"));
  char text[16] = {};
  GetWindowTextA(FindByName(form.Handle(), "lText"), text, sizeof text);
  EXPECT_STREQ(text, "hello");
  EXPECT_FALSE(IsWindowEnabled(FindByName(form.Handle(), "sbOff")));
  EXPECT_EQ(GetParent(a), FindByName(form.Handle(), "pBar"));
  const ControlDef bad[] = {{Make<Label>, "lX", "pMissing", 0, 0, 1, 1}};
  EXPECT_THROW(BuildLayout(form, bad), Error);
}

TEST_F(FormsTest, SpeedButtonGroupsAndClicks) {
  Form form(nullptr, "TKivTestForm");
  BuildLayout(form, kLayout);
  form.Create();
  int clicks = 0;
  for (const char* n : {"sbA", "sbB", "sbLoop", "sbPlain", "sbOff"})
    form.Find<SpeedButton>(n)->OnClick = [&](Control*) { ++clicks; };
  HWND a = FindByName(form.Handle(), "sbA"), b = FindByName(form.Handle(), "sbB");
  HWND loop = FindByName(form.Handle(), "sbLoop"), off = FindByName(form.Handle(), "sbOff");

  SendMessageA(a, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "one down per group";
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED) << "group 2 may not be all up";
  form.Find<SpeedButton>("sbB")->SetDown(false);
  EXPECT_TRUE(form.Find<SpeedButton>("sbB")->Down()) << "code cannot raise it either";

  SendMessageA(loop, BM_CLICK, 0, 0);
  SendMessageA(loop, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageA(loop, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "allow-all-up raises";
  EXPECT_EQ(clicks, 5);
  SendMessageA(off, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 5) << "a disabled button does not click";

  Action act(&form);
  int executed = 0;
  act.OnExecute = [&](Action*) { ++executed; };
  act.SetCaption("Go");
  form.Find<SpeedButton>("sbPlain")->SetAction(&act);
  SendMessageA(FindByName(form.Handle(), "sbPlain"), BM_CLICK, 0, 0);
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(clicks, 5) << "a linked action replaces the click event";
  EXPECT_EQ(form.Find<SpeedButton>("sbPlain")->Caption(), "Go");
}

TEST_F(FormsTest, ComboSelectionByCodeAsksAndRaisesChange) {
  Form form(nullptr, "TKivTestForm");
  BuildLayout(form, kLayout);
  form.Create();
  auto* cb = form.Find<ComboBox>("cbList");
  int object = 7;
  cb->Add("one");
  cb->Add("two", &object);
  int changes = 0;
  bool allow = true;
  cb->OnAllowChange = [&](ComboBox*, int, bool& ok) { ok = allow; };
  cb->OnChange = [&](ComboBox*) { ++changes; };
  EXPECT_TRUE(cb->SetItemIndex(1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cb->Item(cb->ItemIndex()).object, &object);
  EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETCURSEL, 0, 0), 1);
  allow = false;
  EXPECT_FALSE(cb->SetItemIndex(0));
  EXPECT_EQ(cb->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETCURSEL, 0, 0), 1) << "the window shows the kept entry";
  // A new text for the selected entry: the window shows it, selection and object stay, nothing raised.
  cb->SetItemText(1, "deux");
  EXPECT_EQ(cb->Item(1).text, "deux");
  EXPECT_EQ(cb->Item(1).object, &object);
  EXPECT_EQ(cb->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  char shown[16] = {};
  SendMessageA(cb->Handle(), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "deux");
  EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETCURSEL, 0, 0), 1);
  cb->Delete(1);
  EXPECT_EQ(cb->ItemIndex(), -1);
}

TEST_F(FormsTest, TrackBarAndListBox) {
  Form form(nullptr, "TKivTestForm");
  BuildLayout(form, kLayout);
  form.Create();
  auto* tb = form.Find<TrackBar>("tbPos");
  int changes = 0;
  tb->OnChange = [&](TrackBar*) { ++changes; };
  tb->SetRange(0, 10000);
  tb->SetPosition(2500);
  EXPECT_EQ(SendMessageA(tb->Handle(), TBM_GETPOS, 0, 0), 2500);
  EXPECT_EQ(changes, 1);
  tb->SetPosition(20000);
  EXPECT_EQ(tb->Position(), 10000) << "clamped to the range";

  auto* lb = form.Find<ListBox>("lbItems");
  lb->AddItems({{"a", nullptr}, {"b", reinterpret_cast<void*>(2)}});
  EXPECT_EQ(SendMessageA(lb->Handle(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(lb->Handle(), LB_GETITEMDATA, 1, 0), 2);
  lb->SetItemIndex(1);
  EXPECT_EQ(lb->ItemIndex(), 1);
  lb->Clear();
  EXPECT_EQ(SendMessageA(lb->Handle(), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(FormsTest, CloseQueryCanResizeAndFreeOnClose) {
  bool destroyed = false;
  auto* form = new Form(nullptr, "TKivTestForm");
  form->OnDestroy = [&](Form*) { destroyed = true; };
  form->SetBounds(10, 10, 300, 200);
  form->Create();
  form->OnCanResize = [](Form*, int& w, int& h, bool& resize) {
    if (w > 500) resize = false;
    if (h < 100) h = 100;
  };
  form->SetBounds(10, 10, 400, 50);
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 100) << "the height was altered";
  SetWindowPos(form->Handle(), nullptr, 0, 0, 900, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 400) << "the change was refused";

  bool can_close = false;
  form->OnCloseQuery = [&](Form*, bool& ok) { ok = can_close; };
  form->OnClose = [](Form*, CloseAction& a) { a = CloseAction::kFree; };
  form->Show();
  SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  can_close = true;
  SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(destroyed);
}

TEST_F(FormsTest, ModalResultEndsShowModalAndReenablesOthers) {
  Form other(nullptr, "TKivTestForm");
  other.Show();
  Form dlg(nullptr, "TKivTestDialog");
  auto* ok = new Button(&dlg);
  ok->SetName("btnOk");
  ok->SetModalResult(mrOk);
  ok->SetParent(&dlg);
  dlg.Create();
  bool was_modal = false, other_disabled = false;
  dlg.OnShow = [&](Form*) {
    was_modal = Application::Instance().ModalActive();
    other_disabled = !IsWindowEnabled(other.Handle());
    PostMessageA(FindByName(dlg.Handle(), "btnOk"), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(was_modal);
  EXPECT_TRUE(other_disabled);
  EXPECT_FALSE(Application::Instance().ModalActive());
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  EXPECT_FALSE(IsWindowVisible(dlg.Handle()));
}

TEST_F(FormsTest, KeyPreviewSeesKeysOfChildren) {
  Form form(nullptr, "TKivTestForm");
  BuildLayout(form, kLayout);
  form.SetKeyPreview(true);
  form.Create();
  WORD seen = 0;
  form.OnKeyDown = [&](Form*, WORD& key, int) {
    seen = key;
    key = 0;
  };
  PostMessageA(form.Find<Control>("lbItems")->Handle(), WM_KEYDOWN, VK_F5, 0);
  Pump();
  EXPECT_EQ(seen, VK_F5);
}

TEST_F(FormsTest, TimersQueueAndThreads) {
  Form form(nullptr, "TKivTestForm");
  Timer timer(&form, 20);
  int ticks = 0;
  timer.OnTimer = [&](Timer* t) {
    if (++ticks == 2) t->SetEnabled(false);
  };
  timer.SetEnabled(true);
  for (int i = 0; i < 100 && ticks < 2; ++i) Pump();
  EXPECT_EQ(ticks, 2);

  DWORD gui = GetCurrentThreadId();
  struct Worker : Thread {
    DWORD gui_seen = 0;
    void Execute() override {
      Synchronize([this] { gui_seen = GetCurrentThreadId(); });
    }
  } worker;
  worker.Start();
  worker.WaitFor();  // serves the synchronised call, or this never returns
  EXPECT_EQ(worker.gui_seen, gui);

  DWORD posted_on = 0;
  std::thread t([&] { Application::Instance().Post([&] { posted_on = GetCurrentThreadId(); }); });
  t.join();
  Pump();
  EXPECT_EQ(posted_on, gui);
}

TEST_F(FormsTest, PagesFillTheControlWithoutTabs) {
  Form form(nullptr, "TKivTestForm");
  form.SetBounds(0, 0, 400, 300);
  auto* pc = new PageControl(&form);
  pc->SetName("pcPages");
  pc->SetBounds(10, 10, 200, 150);
  pc->SetParent(&form);
  form.Create();
  Panel* p1 = pc->AddPage("One");
  Panel* p2 = pc->AddPage("Two");
  EXPECT_LT(p1->Width(), 200) << "tabs and border take room";
  pc->SetTabsVisible(false);
  pc->SetActivePageIndex(1);
  EXPECT_EQ(p2->Width(), 200);
  EXPECT_EQ(p2->Height(), 150);
  EXPECT_TRUE(p2->Visible());
  EXPECT_FALSE(p1->Visible());
}

}  // namespace
}  // namespace kiv::forms
