/*
 * Runs the small components and form helpers on real windows, driving them with direct calls and
 * sent messages. Forms are built from layout tables, created, and their controls then looked up by
 * name. The Devices stub stands in for the engine's collection, so the list filling is tested
 * without hardware.
 */
#include <gtest/gtest.h>

#include "app/components/form_utils.h"
#include "app/components/small_components.h"
#include "platform/forms/layout.h"
#include "app/components/tests/test_app.h"

namespace kiv::app {
namespace {

class ComponentsTest : public ::testing::Test {
 protected:
  // Runs before each test, ahead of any form or control being made.
  void SetUp() override { test::InitApp(); }
};

TEST_F(ComponentsTest, PressSpeedButtonClicksOnlyOnAChange) {
  forms::Form form(nullptr, "TKivComponentsForm");
  const forms::ControlDef layout[] = {
      {forms::Make<forms::SpeedButton>, "sbRecorderToggle", nullptr, 0, 0, 40, 20, "vcr", 2},
      {forms::Make<forms::SpeedButton>, "sbOff", nullptr, 50, 0, 40, 20, "off", 0, forms::kDisabled},
  };
  forms::BuildLayout(form, layout);
  form.Create();
  auto* b = form.Find<forms::SpeedButton>("sbRecorderToggle");
  int clicks = 0;
  b->OnClick = [&](forms::Control*) { ++clicks; };
  PressSpeedButton(b, true);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(clicks, 1);
  // A second press with the same state must not reach OnClick, so the count stays at 1.
  PressSpeedButton(b, true);
  EXPECT_EQ(clicks, 1) << "already down: not clicked";
  auto* off = form.Find<forms::SpeedButton>("sbOff");
  // Shares the counter with the first button, so a click on the disabled one would raise it to 2.
  off->OnClick = [&](forms::Control*) { ++clicks; };
  PressSpeedButton(off, true);
  EXPECT_FALSE(off->Down());
  EXPECT_EQ(clicks, 1);
}

// A device collection as the engine hands it out.
class Devices : public IDevices {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
  // The counts are constants because the tests keep these objects on the stack; no Release may
  // delete them.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // The comma expression stores the count and then returns S_OK.
  STDMETHODIMP get_Count(long* n) override { return *n = count, S_OK; }
  // Fails for every index, so a count above 0 yields a collection whose items cannot be read.
  STDMETHODIMP get_Item(long, IDevice**) override { return E_FAIL; }
  STDMETHODIMP Refresh() override { return S_OK; }
  long count = 0;
};

TEST_F(ComponentsTest, FillDeviceListFromAnEmptyCollectionAndFailingItems) {
  forms::ComboBox list(nullptr);
  // A leftover entry shows that filling clears the list first, even when there is nothing to add.
  list.Add("stale");
  Devices none;
  EXPECT_EQ(FillDeviceList(&none, &list), S_OK);
  EXPECT_EQ(list.Count(), 0);
  Devices failing;
  // Two items are announced and both fail: the error comes back and no blank entries are left in
  // the list.
  failing.count = 2;
  EXPECT_EQ(FillDeviceList(&failing, &list), E_FAIL) << "the last read failed";
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ComponentsTest, IndicatorsPagesAndTheMoveArea) {
  forms::Form form(nullptr, "TKivComponentsForm");
  form.SetBounds(100, 100, 400, 300);
  const forms::ControlDef layout[] = {
      {forms::Make<TTeIndicator>, "bcbTimeShift", nullptr, 0, 0, 80, 48, "ts"},
      {forms::Make<TTeRadioIndicator>, "sbIndicatorVcr", nullptr, 0, 50, 80, 48},
      {forms::Make<TKivPageControl>, "pcPages", nullptr, 100, 0, 200, 150},
      {forms::Make<TqoMoveForm>, "qoMove", nullptr, 0, 160, 100, 100},
  };
  forms::BuildLayout(form, layout);
  form.Create();
  EXPECT_EQ(form.Find<TTeIndicator>("bcbTimeShift")->GetBoxSize().cx, 15);
  EXPECT_EQ(form.Find<TTeIndicator>("bcbTimeShift")->GetBoxSize().cy, 48);
  EXPECT_EQ(form.Find<TTeRadioIndicator>("sbIndicatorVcr")->GetBoxSize().cx, 48);
  form.Find<TTeIndicator>("bcbTimeShift")->SetChecked(true);
  // Asks the window itself, so the state must have reached the control's handle and not just the
  // object.
  EXPECT_EQ(SendMessageA(form.Find<forms::Control>("bcbTimeShift")->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);

  auto* pages = form.Find<TKivPageControl>("pcPages");
  forms::Panel* p = pages->AddPage("one");
  // With the tabs hidden, the page must take the control's whole 200 x 150, with no border left
  // around it.
  pages->SetTabsVisible(false);
  EXPECT_EQ(p->Width(), 200);
  EXPECT_EQ(p->Height(), 150);

  auto* move = form.Find<TqoMoveForm>("qoMove");
  HWND h = move->Handle();
  // A right press stores its position without starting a drag, so the position can be read
  // afterwards.
  SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 9));
  EXPECT_FALSE(move->Dragging()) << "the right button does not drag";
  EXPECT_EQ(move->Remembered().x, 7);
  EXPECT_EQ(move->Remembered().y, 9);
  // The left press replaces the stored point with (10, 10). The move to (30, 25) is then 20 right
  // and 15 down, which takes the form from (100, 100) to (120, 115).
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
  // Without this release the area would still be dragging, and the later move would shift the form
  // instead of reaching the parent.
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(30, 25));
  EXPECT_EQ(form.Left(), 120);
  EXPECT_EQ(form.Top(), 115);
  EXPECT_EQ(form.Width(), 400) << "the size is kept";
  int parent_moves = 0;
  // Set only after the drag, so the counter sees just the one forwarded move.
  form.OnMouseMove = [&](forms::Control*, int, int) { ++parent_moves; };
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(parent_moves, 1) << "not dragging: the parent sees the move";
  EXPECT_EQ(form.Left(), 120);
}

}  // namespace
}  // namespace kiv::app
