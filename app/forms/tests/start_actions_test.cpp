/*
 * Drives the list window by window messages in place of a mouse, once to OK and once to Cancel.
 * ShowModal blocks, so the closing input is posted from OnShow and handled by the modal loop. The
 * selection and the tick box are read after the loop ends.
 */
#include <gtest/gtest.h>

#include "app/components/tests/test_app.h"
#include "app/forms/start_actions.h"

namespace kiv::app {
namespace {

// Posts the WM_COMMAND a list box sends its parent. LB_SETCURSEL raises no LBN_SELCHANGE itself,
// so the test must supply it.
void Notify(forms::Control* list, WORD code) {
  HWND parent = GetParent(list->Handle());
  PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list->Handle()), code),
               reinterpret_cast<LPARAM>(list->Handle()));
}

TEST(StartActions, ListDescriptionsAndTheTwoWaysOut) {
  test::InitApp();
  {
    TfKivStartActions w(nullptr, true);
    ASSERT_EQ(SendMessageA(w.lbActions->Handle(), LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(w.lbActions->Item(4).text, "Prepare and burn CD or DVD");
    EXPECT_EQ(w.lDescription->Caption(), w.Description(0)) << "the first action is selected and described";
    EXPECT_EQ(SendMessageA(w.cbStartWizard->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);

    // The user picks the third action, unticks the box and double-clicks.
    SendMessageA(w.lbActions->Handle(), LB_SETCURSEL, 2, 0);
    Notify(w.lbActions, LBN_SELCHANGE);
    test::Pump();
    EXPECT_EQ(w.lDescription->Caption(), w.Description(2));
    SendMessageA(w.cbStartWizard->Handle(), BM_CLICK, 0, 0);
    w.OnShow = [&](forms::Form*) { Notify(w.lbActions, LBN_DBLCLK); };
    EXPECT_EQ(w.ShowModal(), forms::mrOk);
    EXPECT_EQ(w.SelectedAction(), 2);
    EXPECT_FALSE(w.ShowAtStartup());
  }
  {
    TfKivStartActions w(nullptr, false);
    w.OnShow = [&](forms::Form*) { PostMessageA(w.btnCancel->Handle(), BM_CLICK, 0, 0); };
    EXPECT_EQ(w.ShowModal(), forms::mrCancel);
    EXPECT_FALSE(w.ShowAtStartup()) << "cancel leaves the setting";
  }
}

}  // namespace
}  // namespace kiv::app
