/*
 * Runs the placement component against the real registry and real forms. Creating a form loads its
 * stored bounds and deleting it saves them, so the tests write values first, create, compare, and
 * read the key again after the delete. The key is built from a test company, the running program's
 * name and the form's name, and is wiped before and after each test.
 */
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "app/components/form_placement.h"
#include "app/components/frame_rules.h"
#include "app/components/tests/test_app.h"

namespace kiv::app {
namespace {

const char kCompany[] = "KivPlacementTest";

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InitApp();
    // A key left by an aborted run would turn a first start into a restored one.
    SHDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\") + kCompany).c_str());
  }
  void TearDown() override { SHDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\") + kCompany).c_str()); }

  // A form as a window Part builds it: its own OnCreate first, then the placement.
  forms::Form* MakeForm(bool restore_size, int* created = nullptr) {
    // The placement is created with the form as its owner, so callers delete just the form. The
    // bounds 5, 5, 300, 200 are what a test sees wherever no stored value applies.
    auto* f = new forms::Form(nullptr, "TKivPlacementForm");
    f->SetName("fKivPlaced");
    f->SetBounds(5, 5, 300, 200);
    if (created) f->OnCreate = [created](forms::Form*) { ++*created; };
    auto* p = new TFormPlacement(f);
    p->CompanyName = kCompany;
    p->RestoreSize = restore_size;
    return f;
  }
  std::string KeyPath() {
    char path[MAX_PATH];
    // The test program's own path is used, since its base name is one level of the key.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return PlacementKeyPath(kCompany, path, "fKivPlaced");
  }
  void Store(std::initializer_list<std::pair<const char*, int>> values) {
    TRegistryEx reg;
    // A failed ASSERT leaves this helper only; the calling test carries on and fails at its own
    // checks.
    ASSERT_TRUE(reg.OpenKey(KeyPath(), true));
    for (auto& [n, v] : values) reg.WriteInteger(n, v);
  }
  // Read from the actual screen, so that the centring expectations hold at any resolution.
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
};

TEST_F(PlacementTest, OwnerMustBeAForm) {
  forms::Component plain(nullptr);
  try {
    TFormPlacement p(&plain);
    FAIL() << "no exception";
  } catch (const forms::Error& e) {
    EXPECT_STREQ(e.what(), "Owner must be TForm!");
  }
}

TEST_F(PlacementTest, FirstStartCentresAndStillRunsTheFormsOnCreate) {
  int created = 0;
  forms::Form* f = MakeForm(false, &created);
  bool loaded_event = false;
  // The handler has to be set before Create, because loading happens there.
  f->Find<TFormPlacement>("FormPlacement")->OnStateLoad = [&](TFormPlacement*, TRegistryEx&) { loaded_event = true; };
  f->Create();
  EXPECT_EQ(created, 1);
  EXPECT_FALSE(loaded_event) << "no key, no load event";
  EXPECT_EQ(f->Left(), (sw - 300) / 2);
  EXPECT_EQ(f->Top(), (sh - 200) / 2);
  delete f;
}

TEST_F(PlacementTest, StoredBoundsAndTheirChecks) {
  struct Case {
    const char* label;
    int top, left, width, height;
    bool restore_size;
    int want_left, want_top, want_width;
  } cases[] = {
      {"stored place", 40, 50, 999, 999, false, 50, 40, 300},
      {"top -3 kept", -3, 50, 300, 200, false, 50, -3, 300},
      {"top -4 centred", -4, 50, 300, 200, false, (sw - 300) / 2, (sh - 200) / 2, 300},
      {"left beyond the screen centred", 10, sw + 5, 300, 200, false, (sw - 300) / 2, (sh - 200) / 2, 300},
      {"10000 is absent", 40, kPlacementAbsent, 300, 200, false, 5, 40, 300},
      {"size restored", 40, 50, 420, 260, true, 50, 40, 420},
  };
  // The first four numbers are top, left, width, height, but the wanted ones begin with left. A
  // refused place is replaced on both axes: with left at sw + 5 the valid top of 10 is given up
  // too. An absent value is milder and leaves just its own axis at 5.
  for (const Case& c : cases) {
    // Each pass writes the four values anew, because deleting the previous form has saved its
    // bounds over them.
    Store({{"Top", c.top}, {"Left", c.left}, {"Width", c.width}, {"Height", c.height}});
    forms::Form* f = MakeForm(c.restore_size);
    f->Create();
    EXPECT_EQ(f->Left(), c.want_left) << c.label;
    EXPECT_EQ(f->Top(), c.want_top) << c.label;
    EXPECT_EQ(f->Width(), c.want_width) << c.label;
    delete f;
  }
}

TEST_F(PlacementTest, MistypedValueIsIgnoredAndSaveWritesAllFourAndOwnValues) {
  {
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(KeyPath(), true));
    reg.WriteString("Top", "12");
    reg.WriteInteger("Left", 30);
  }
  forms::Form* f = MakeForm(false);
  int own = 0;
  auto* p = f->Find<TFormPlacement>("FormPlacement");
  p->OnStateLoad = [&](TFormPlacement*, TRegistryEx& reg) { own = ReadIntegerDef(reg, "Own", -1); };
  p->OnStateSave = [&](TFormPlacement*, TRegistryEx& reg) { reg.WriteInteger("Own", 77); };
  f->Create();
  EXPECT_EQ(f->Top(), 5) << "a string Top reads as absent";
  EXPECT_EQ(f->Left(), 30);
  // The key exists, so the load event runs, but nothing has stored "Own" yet and the default comes
  // back.
  EXPECT_EQ(own, -1);
  f->SetBounds(60, 70, 310, 210);
  // The delete triggers the save, including OnStateSave, so own and the handlers must still be
  // alive here.
  delete f;

  TRegistryEx reg;
  ASSERT_TRUE(reg.OpenKey(KeyPath(), false));
  EXPECT_EQ(ReadIntegerDef(reg, "Left", 0), 60);
  // The save has replaced the string under "Top" with an integer; otherwise the default 0 would
  // come back. Width and height are written although RestoreSize is false.
  EXPECT_EQ(ReadIntegerDef(reg, "Top", 0), 70);
  EXPECT_EQ(ReadIntegerDef(reg, "Width", 0), 310);
  EXPECT_EQ(ReadIntegerDef(reg, "Height", 0), 210);
  EXPECT_EQ(ReadIntegerDef(reg, "Own", 0), 77);
  EXPECT_EQ(ReadStringDef(reg, "Missing", "def"), "def");
  // A stored number other than zero, here 77, reads as true.
  EXPECT_TRUE(ReadBoolDef(reg, "Own", false));
  EXPECT_TRUE(ReadBoolDef(reg, "Missing", true));
}

}  // namespace
}  // namespace kiv::app
