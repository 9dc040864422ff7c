// The CutList COM object as the main program uses it (created through the
// registry, early and late bound), and its Handle as engine code reaches it.
#include <windows.h>
#include <oleauto.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/comsupport/handle_table.h"
#include "com_testing.h"
#include "engine/core/tests/temp_folder.h"
#include "engine/library/cutlist/cut_list_object.h"
#include "engine/library/cutlist/cut_range_list.h"
#include "kivcore.h"
#include "platform/com/object.h"

namespace {

using kiv::test::Bstr;
using kiv::test::QiCase;
using kiv::test::Outer;
using kiv::test::RefCount;
using kiv::test::Sentinel;
using Pairs = std::vector<std::pair<int64_t, int64_t>>;

// Reads the list back through the interface alone. It uses EXPECT because the ASSERT macros return
// without a value and cannot stand in a function that returns one.
Pairs Items(ICutList* list) {
  Pairs out;
  LONG n = 0;
  EXPECT_EQ(list->get_Count(&n), S_OK);
  for (LONG i = 0; i < n; ++i) {
    INT64 a = 0, b = 0;
    EXPECT_EQ(list->GetItem(i, &a, &b), S_OK) << i;
    out.emplace_back(a, b);
  }
  return out;
}

class CutListTest : public kiv::test::CreatedObjectTest<ICutList, CLSID_CutList, IID_ICutList> {
 protected:
  // A reference to the base fixture's pointer, not a copy, so it follows whatever the base later
  // stores there.
  ICutList*& list_ = object_;
  kivtest::TempFolder tmp_;
};

TEST_F(CutListTest, CreatedByProgIdWithItsInterfaces) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"Kivcore.CutList.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_CutList));
  kiv::test::ExpectInterfaces(list_, {
      {&IID_IUnknown, "IUnknown", S_OK},
      {&IID_IDispatch, "IDispatch", S_OK},
      {&IID_ICutList, "ICutList", S_OK},
      {&IID_IMpegCutter, "IMpegCutter", E_NOINTERFACE},
      {&IID_IConnectionPointContainer, "no events", E_NOINTERFACE},
  });
}


TEST_F(CutListTest, CanBeAggregated) {
  Outer outer;
  ICutList* direct = Sentinel<ICutList*>();
  // COM allows an aggregated object to be created only through IUnknown, because the outer object
  // needs the inner, non-delegating one.
  EXPECT_EQ(CoCreateInstance(CLSID_CutList, &outer, CLSCTX_INPROC_SERVER, IID_ICutList,
                             reinterpret_cast<void**>(&direct)),
            CLASS_E_NOAGGREGATION)
      << "an aggregated object hands out its inner unknown only";
  IUnknown* inner = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CutList, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  outer.inner = inner;
  // Creating the inner object leaves no lasting reference on the outer one, which would otherwise
  // keep the pair alive in a circle.
  EXPECT_EQ(outer.refs, 1u);
  ICutList* list = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_ICutList, reinterpret_cast<void**>(&list)), S_OK);
  EXPECT_EQ(outer.refs, 2u) << "the interface counts on the outer object";
  IUnknown* identity = nullptr;
  // Asking any interface for IUnknown must lead to the outer object, as the two count as one COM
  // identity.
  ASSERT_EQ(list->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  EXPECT_EQ(list->AppendItem(1, 2), S_OK);
  EXPECT_EQ(Items(list), (Pairs{{1, 2}}));
  list->Release();
  EXPECT_EQ(outer.refs, 1u);
  // The inner unknown has a count of its own, apart from outer.refs, and this release is the one
  // that destroys the cut list.
  EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(CutListTest, AppendsInOrderAndCorrectsReversedPairs) {
  EXPECT_EQ(list_->AppendItem(100, 200), S_OK);
  EXPECT_EQ(list_->AppendItem(10, 5), S_OK);
  EXPECT_EQ(list_->AppendItem(-3, 4), S_OK);
  EXPECT_EQ(list_->AppendItem(100, 200), S_OK);
  // Neither sorted nor merged: the repeated (100, 200) stays, and the negative start is stored as
  // given.
  EXPECT_EQ(Items(list_), (Pairs{{100, 200}, {10, 10}, {-3, 4}, {100, 200}}));
  EXPECT_EQ(list_->Clear(), S_OK);
  EXPECT_EQ(Items(list_), Pairs{});
}

TEST_F(CutListTest, OutPointersAndIndicesAreChecked) {
  ASSERT_EQ(list_->AppendItem(7, 9), S_OK);
  EXPECT_EQ(list_->get_Count(nullptr), E_POINTER);
  EXPECT_EQ(list_->get_Handle(nullptr), E_POINTER);

  struct Case {
    const char* label;
    LONG index;
    bool with_start, with_end;
    HRESULT expected;
  } cases[] = {
      {"first item", 0, true, true, S_OK},
      {"index -1, pointers given", -1, true, true, E_INVALIDARG},
      {"index Count, pointers given", 1, true, true, E_INVALIDARG},
      {"index -1 is checked before null pointers", -1, false, false, E_INVALIDARG},
      {"index Count is checked before null pointers", 1, false, false, E_INVALIDARG},
      {"far index", 0x7FFFFFFF, true, true, E_INVALIDARG},
      {"null start", 0, false, true, E_POINTER},
      {"null end", 0, true, false, E_POINTER},
  };
  for (const Case& c : cases) {
    // The fill pattern differs from the stored 7 and 9, so the failing rows can prove that neither
    // output was touched, even the valid one beside a null.
    INT64 start = 0x5A5A5A5A5A5ALL, end = 0x5A5A5A5A5A5ALL;
    EXPECT_EQ(list_->GetItem(c.index, c.with_start ? &start : nullptr, c.with_end ? &end : nullptr), c.expected)
        << c.label;
    if (c.expected == S_OK) {
      EXPECT_EQ(start, 7) << c.label;
      EXPECT_EQ(end, 9) << c.label;
    } else {
      EXPECT_EQ(start, 0x5A5A5A5A5A5ALL) << c.label << ": nothing written";
      EXPECT_EQ(end, 0x5A5A5A5A5A5ALL) << c.label << ": nothing written";
    }
  }
  // An empty list has no index at all.
  ASSERT_EQ(list_->Clear(), S_OK);
  INT64 start = 0, end = 0;
  EXPECT_EQ(list_->GetItem(0, &start, &end), E_INVALIDARG);
}

TEST_F(CutListTest, SavesAndLoadsTheFileBesideARecording) {
  std::string path = tmp_.Join("film.cutl");
  ASSERT_EQ(list_->AppendItem(0, 10), S_OK);
  ASSERT_EQ(list_->AppendItem(-3, 4), S_OK);
  ASSERT_EQ(list_->AppendItem(20, 5), S_OK);
  ASSERT_EQ(list_->SaveToFile(Bstr(path.c_str())), S_OK);
  // The third pair was corrected when it was appended, so the file already holds 20 20 and not 20
  // 5.
  EXPECT_EQ(kivtest::ReadBytes(path), "0 10\r\n-3 4\r\n20 20\r\n");

  ICutList* other = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CutList, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList,
                             reinterpret_cast<void**>(&other)),
            S_OK);
  // An item is present before the load to show that loading replaces the contents and does not add
  // to them.
  ASSERT_EQ(other->AppendItem(1, 1), S_OK);
  ASSERT_EQ(other->LoadFromFile(Bstr(path.c_str())), S_OK);
  EXPECT_EQ(Items(other), (Pairs{{0, 10}, {-3, 4}, {20, 20}}));

  // The file is read as a stream of numbers in pairs.
  kivtest::WriteBytes(path, "5 7 9\r\n11 13\r\n");
  ASSERT_EQ(other->LoadFromFile(Bstr(path.c_str())), S_OK);
  // Line breaks do not separate pairs: 5 7 and 9 11 are taken in order, and the 13 left without a
  // partner is dropped.
  EXPECT_EQ(Items(other), (Pairs{{5, 7}, {9, 11}}));
  EXPECT_EQ(other->Release(), 0u);
}

TEST_F(CutListTest, FilesThatCannotBeOpenedFail) {
  ASSERT_EQ(list_->AppendItem(1, 2), S_OK);
  EXPECT_EQ(list_->LoadFromFile(Bstr(tmp_.Join("missing.cutl").c_str())), E_FAIL);
  LONG n = -1;
  EXPECT_EQ(list_->get_Count(&n), S_OK);
  EXPECT_EQ(n, 0) << "a failed load leaves the list empty";

  ASSERT_EQ(list_->AppendItem(1, 2), S_OK);
  EXPECT_EQ(list_->LoadFromFile(nullptr), E_FAIL) << "a null name is the empty path";
  EXPECT_EQ(list_->SaveToFile(nullptr), E_FAIL);
  // Saving does not create a missing parent folder.
  EXPECT_EQ(list_->SaveToFile(Bstr(tmp_.Join("no such folder\\film.cutl").c_str())), E_FAIL);
}

TEST_F(CutListTest, AnEmptyListSavesAnEmptyFile) {
  std::string path = tmp_.Join("film.cutl");
  // The older file has content, so an empty result shows that saving an empty list still replaces
  // it.
  kivtest::WriteBytes(path, "1 2\r\n");
  ASSERT_EQ(list_->SaveToFile(Bstr(path.c_str())), S_OK);
  EXPECT_TRUE(kivtest::Exists(path));
  EXPECT_EQ(kivtest::ReadBytes(path), "");
}

TEST_F(CutListTest, EachObjectHasItsOwnStableHandle) {
  LONG h1 = 0, h1_again = 0, h2 = 0;
  ICutList* other = nullptr;
  // Both objects are alive together. Handles are list addresses, and two addresses are certain to
  // differ only while both lists exist.
  ASSERT_EQ(CoCreateInstance(CLSID_CutList, nullptr, CLSCTX_INPROC_SERVER, IID_ICutList,
                             reinterpret_cast<void**>(&other)),
            S_OK);
  ASSERT_EQ(list_->get_Handle(&h1), S_OK);
  // The handle names the list and not an item, so appending between the two reads must not change
  // it.
  ASSERT_EQ(list_->AppendItem(3, 4), S_OK);
  ASSERT_EQ(list_->get_Handle(&h1_again), S_OK);
  ASSERT_EQ(other->get_Handle(&h2), S_OK);
  EXPECT_NE(h1, 0);
  EXPECT_EQ(h1, h1_again);
  EXPECT_NE(h1, h2);
  other->Release();
}

// Late binding, as a script host would call it.
TEST_F(CutListTest, MembersReachedThroughIDispatch) {
  IDispatch* disp = nullptr;
  ASSERT_EQ(list_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  kiv::test::LateBound late(disp);
  auto id_of = [&](const wchar_t* name) { return late.Id(name); };
  auto call = [&](DISPID id, WORD flags, VARIANT* args, UINT nargs, VARIANT* result) {
    return late.Call(id, flags, args, nargs, result);
  };
  // The calls below use these dispatch ids as plain numbers, so a changed id fails here first.
  EXPECT_EQ(id_of(L"AppendItem"), 4);
  EXPECT_EQ(id_of(L"GetItem"), 7);

  // Arguments stand in reverse order.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // The last element is the first argument: args[1] is the start, 30, and args[0] the end, 12. The
  // pair is reversed on purpose and is stored as (30, 30).
  V_VT(&args[1]) = VT_I8;
  V_I8(&args[1]) = 30;
  V_VT(&args[0]) = VT_I8;
  V_I8(&args[0]) = 12;
  EXPECT_EQ(call(4, DISPATCH_METHOD, args, 2, nullptr), S_OK);

  VARIANT count;
  VariantInit(&count);
  EXPECT_EQ(call(1, DISPATCH_PROPERTYGET, nullptr, 0, &count), S_OK);
  EXPECT_EQ(V_VT(&count), VT_I4);
  EXPECT_EQ(V_I4(&count), 1);

  INT64 start = 0, end = 0;
  VARIANT get[3];
  for (VARIANT& v : get) VariantInit(&v);
  // Again from the back: get[2] is the index, while get[1] and get[0] pass start and end by
  // reference so that the call can write into the local variables.
  V_VT(&get[2]) = VT_I4;
  V_I4(&get[2]) = 0;
  V_VT(&get[1]) = VT_I8 | VT_BYREF;
  V_I8REF(&get[1]) = &start;
  V_VT(&get[0]) = VT_I8 | VT_BYREF;
  V_I8REF(&get[0]) = &end;
  EXPECT_EQ(call(7, DISPATCH_METHOD, get, 3, nullptr), S_OK);
  EXPECT_EQ(start, 30);
  EXPECT_EQ(end, 30) << "reversed pair corrected";

  // Only the index changes. With one item in the list, 1 equals the count and is out of range, and
  // the failure has to come through IDispatch unchanged.
  V_I4(&get[2]) = 1;
  EXPECT_EQ(call(7, DISPATCH_METHOD, get, 3, nullptr), E_INVALIDARG);
  disp->Release();
}

// The Handle as engine code uses it: looked up in the handle table, it is the
// list behind the interface for as long as the object lives.
TEST(CutListHandle, ResolvesToTheOwnedListWhileTheObjectLives) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ICutList* list = nullptr;
  // The object is made directly from the class linked into this test, so its list is registered in
  // the same handle table that the lookups below search.
  ASSERT_EQ(kiv::com::CreateInstance<kiv::engine::CutList>(nullptr, IID_ICutList, reinterpret_cast<void**>(&list)),
            S_OK);
  ASSERT_EQ(list->AppendItem(40, 50), S_OK);
  LONG handle = 0;
  ASSERT_EQ(list->get_Handle(&handle), S_OK);
  // The conversion keeps the bits, so an address above 0x7FFFFFFF, negative as a LONG, is still
  // looked up correctly.
  uint32_t value = static_cast<uint32_t>(handle);

  auto* engine_list =
      kiv::engine::ResolveHandleAs<kiv::engine::CutRangeList>(value, kiv::engine::HandleKind::CutList);
  ASSERT_NE(engine_list, nullptr);
  EXPECT_EQ(engine_list->Count(), 1);
  // What engine code appends the client sees.
  ASSERT_TRUE(engine_list->Append(60, 70));
  // The item added directly to the list appears through the interface, so both work on one list
  // and no copy lies between them.
  EXPECT_EQ(Items(list), (Pairs{{40, 50}, {60, 70}}));
  EXPECT_EQ(kiv::engine::ResolveHandle(value, kiv::engine::HandleKind::Channel), nullptr)
      << "a cut list is not taken for another kind";

  EXPECT_EQ(list->Release(), 0u);
  // The number is still held here, but the destructor has unregistered it, so a stale handle gives
  // null and not a pointer to freed memory.
  EXPECT_EQ(kiv::engine::ResolveHandle(value, kiv::engine::HandleKind::CutList), nullptr)
      << "a released list's handle resolves to nothing";
  CoUninitialize();
}

}  // namespace
