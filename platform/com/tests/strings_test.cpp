#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include "platform/com/strings.h"

namespace {

using kiv::com::AnsiFromBstr;
using kiv::com::BstrFromAnsi;
using kiv::com::ReturnString;

TEST(ComStrings, RoundTripThroughTheSystemCodePage) {
  const char* cases[] = {"", "C:\\Prog\\Kiv.exe", "Stra\xdf" "e \xe4\xf6\xfc", "with\r\nline break"};
  for (const char* s : cases) {
    BSTR b = BstrFromAnsi(s);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(AnsiFromBstr(b), s);
    SysFreeString(b);
  }
}

TEST(ComStrings, NullAndEmbeddedCases) {
  EXPECT_EQ(AnsiFromBstr(nullptr), "");
  BSTR b = BstrFromAnsi(static_cast<const char*>(nullptr));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);

  // A BSTR may hold a zero character; the conversion keeps its full length.
  BSTR z = SysAllocStringLen(L"a\0b", 3);
  EXPECT_EQ(AnsiFromBstr(z), std::string("a\0b", 3));
  SysFreeString(z);
}

TEST(ComStrings, ReturnStringChecksItsPointer) {
  EXPECT_EQ(ReturnString("x", nullptr), E_POINTER);
  BSTR out = nullptr;
  ASSERT_EQ(ReturnString("value", &out), S_OK);
  EXPECT_EQ(SysStringLen(out), 5u);
  EXPECT_EQ(AnsiFromBstr(out), "value");
  SysFreeString(out);
}

}  // namespace
