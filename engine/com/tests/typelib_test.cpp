// The registered type library, read as a client reads it: every interface of
// the catalogue with its members in vtable order and DISPIDs, every class with
// its interfaces, and the records whose layout clients rely on.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kivcore.h"

namespace {

// Selects the checks for an interface: DispOnly stops after the kind, Custom is read directly, and
// Dual and UnitLike are read through their vtable side.
enum class Shape { Dual, Custom, DispOnly, UnitLike };

struct MemberSpec {
  const char* name;
  INVOKEKIND kind;
  DISPID id;
};
// One expected interface. The members are listed in vtable order without inherited ones, and base
// is the name through which SlotsBefore finds the parent's row.
struct InterfaceSpec {
  const char* name;
  const char* iid;
  Shape shape;
  const char* base;
  const MemberSpec* members;
  int count;
};
struct ImplSpec {
  const char* name;
  int flags;
};
// One expected class; impl lists its interfaces in the order the library gives them. The contract
// file included below builds its tables from these structs, so it has to follow them.
struct ClassSpec {
  const char* name;
  const char* clsid;
  const ImplSpec* impl;
  int count;
};

#include "typelib_contract.inc"

// Each character is simply cut to one byte, which is enough for the ASCII names compared here. A
// null pointer gives an empty string.
std::string Narrow(const wchar_t* s) {
  std::string out;
  for (; s && *s; ++s) out += static_cast<char>(*s);
  return out;
}

GUID ParseGuid(const char* text) {
  wchar_t w[40] = {};
  // A GUID in braces has 38 characters. The limit of 39 leaves the last of the 40 elements zero,
  // so the text stays terminated even if it is too long.
  for (int i = 0; text[i] && i < 39; ++i) w[i] = static_cast<wchar_t>(text[i]);
  GUID g{};
  EXPECT_EQ(CLSIDFromString(w, &g), S_OK) << text;
  return g;
}

std::string NameOf(ITypeInfo* info) {
  BSTR name = nullptr;
  // A failure gives an empty name, which then differs from the expected one in the caller's check.
  if (FAILED(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) return {};
  std::string s = Narrow(name);
  SysFreeString(name);
  return s;
}

const InterfaceSpec* FindSpec(const char* name) {
  for (const InterfaceSpec& s : kInterfaces)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

// Vtable slots before an interface's own members.
int SlotsBefore(const InterfaceSpec& spec) {
  // IUnknown has three methods and IDispatch adds four, hence 3 and 7.
  if (std::strcmp(spec.base, "IUnknown") == 0) return 3;
  if (std::strcmp(spec.base, "IDispatch") == 0) return 7;
  const InterfaceSpec* base = FindSpec(spec.base);
  // Follows the chain of bases: an interface derived from one with 5 members on IDispatch starts
  // at slot 7 + 5 = 12. For an unknown base, -1000 makes the offsets negative, so the comparison
  // fails visibly.
  return base ? SlotsBefore(*base) + base->count : -1000;
}

class TypeLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // The library is found through the registry, not by file, so the engine must be registered
    // before these tests run.
    ASSERT_EQ(LoadRegTypeLib(LIBID_KIVCORELib, 1, 0, 0x409, &lib_), S_OK);
  }
  void TearDown() override {
    // The library pointer is released before COM is shut down.
    if (lib_) lib_->Release();
    CoUninitialize();
  }
  ITypeLib* lib_ = nullptr;
};

TEST_F(TypeLibTest, LibraryAttributes) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib_->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_KIVCORELib));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x409u);
  // The 32-bit kind goes with the 4-byte vtable slots and the record sizes checked further down.
  EXPECT_EQ(attr->syskind, SYS_WIN32);
  lib_->ReleaseTLibAttr(attr);

  BSTR name = nullptr, help = nullptr;
  // Index -1 asks about the library itself rather than one of its types.
  ASSERT_EQ(lib_->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name), "KIVCORELib");
  EXPECT_EQ(Narrow(help), "Kivcore 1.0 Type Library");
  SysFreeString(name);
  SysFreeString(help);
}

TEST_F(TypeLibTest, EveryInterfaceHasItsMembersInSlotOrder) {
  for (const InterfaceSpec& spec : kInterfaces) {
    SCOPED_TRACE(spec.name);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(ParseGuid(spec.iid), &info), S_OK);
    EXPECT_EQ(NameOf(info), spec.name);

    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // The fields are copied because the structure may not be read after ReleaseTypeAttr.
    const TYPEKIND kind = attr->typekind;
    const WORD flags = attr->wTypeFlags;
    info->ReleaseTypeAttr(attr);

    if (spec.shape == Shape::DispOnly) {
      EXPECT_EQ(kind, TKIND_DISPATCH);
      info->Release();
      continue;
    }
    ITypeInfo* vt = info;
    if (spec.shape == Shape::Dual || spec.shape == Shape::UnitLike) {
      // IUnit is flagged dual although it derives from IUnknown: the library
      // describes it like the other duals.
      EXPECT_EQ(kind, TKIND_DISPATCH);
      EXPECT_TRUE(flags & TYPEFLAG_FDUAL);
      HREFTYPE ref = 0;
      // For a dual interface index -1 leads to its other description, the one with the vtable. The
      // dispatch side would also list the inherited IDispatch members.
      ASSERT_EQ(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref), S_OK);
      ASSERT_EQ(info->GetRefTypeInfo(ref, &vt), S_OK);
    } else {
      EXPECT_EQ(kind, TKIND_INTERFACE);
      // Without a second description vt is the same object as info. The extra reference lets both
      // branches end with the same two Release calls.
      vt->AddRef();
    }

    // Base interface.
    HREFTYPE base_ref = 0;
    ITypeInfo* base = nullptr;
    ASSERT_EQ(vt->GetRefTypeOfImplType(0, &base_ref), S_OK);
    ASSERT_EQ(vt->GetRefTypeInfo(base_ref, &base), S_OK);
    EXPECT_EQ(NameOf(base), spec.base);
    base->Release();

    TYPEATTR* vattr = nullptr;
    ASSERT_EQ(vt->GetTypeAttr(&vattr), S_OK);
    EXPECT_EQ(vattr->cFuncs, spec.count);
    const int funcs = vattr->cFuncs;
    vt->ReleaseTypeAttr(vattr);

    const int first_slot = SlotsBefore(spec);
    // The loop stops at the smaller of the two counts, so after a mismatch reported above it
    // neither reads past the table nor asks for a missing function.
    for (int i = 0; i < funcs && i < spec.count; ++i) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(vt->GetFuncDesc(static_cast<UINT>(i), &fd), S_OK);
      BSTR name = nullptr;
      UINT got = 0;
      vt->GetNames(fd->memid, &name, 1, &got);
      EXPECT_EQ(Narrow(name), spec.members[i].name) << "slot " << i;
      EXPECT_EQ(fd->memid, spec.members[i].id) << spec.members[i].name;
      EXPECT_EQ(fd->invkind, spec.members[i].kind) << spec.members[i].name;
      // oVft is a byte offset with 4 bytes per slot: the first member after IDispatch has 7 * 4 =
      // 28, the next 32. A member moved or inserted in the IDL changes it and would break compiled
      // clients.
      EXPECT_EQ(fd->oVft, (first_slot + i) * 4) << spec.members[i].name;
      EXPECT_EQ(fd->elemdescFunc.tdesc.vt, VT_HRESULT) << spec.members[i].name;
      SysFreeString(name);
      vt->ReleaseFuncDesc(fd);
    }
    vt->Release();
    info->Release();
  }
}

TEST_F(TypeLibTest, EveryClassWithItsInterfaces) {
  for (const ClassSpec& spec : kClasses) {
    SCOPED_TRACE(spec.name);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(ParseGuid(spec.clsid), &info), S_OK);
    EXPECT_EQ(NameOf(info), spec.name);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attr->cImplTypes, spec.count);
    const int impl = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    for (int i = 0; i < impl && i < spec.count; ++i) {
      HREFTYPE ref = 0;
      ITypeInfo* ti = nullptr;
      INT flags = 0;
      ASSERT_EQ(info->GetRefTypeOfImplType(static_cast<UINT>(i), &ref), S_OK);
      ASSERT_EQ(info->GetRefTypeInfo(ref, &ti), S_OK);
      EXPECT_EQ(NameOf(ti), spec.impl[i].name);
      ASSERT_EQ(info->GetImplTypeFlags(static_cast<UINT>(i), &flags), S_OK);
      // The flags tell which interface is the default one and which are event sources. Script
      // hosts use them to choose what to bind to, so they are compared exactly.
      EXPECT_EQ(flags, spec.impl[i].flags) << spec.impl[i].name;
      ti->Release();
    }
    info->Release();
  }
}

TEST_F(TypeLibTest, CountsOfEachKind) {
  int coclasses = 0, duals = 0, interfaces = 0, dispatch_only = 0, enums = 0, records = 0, unions = 0;
  const UINT n = lib_->GetTypeInfoCount();
  for (UINT i = 0; i < n; ++i) {
    TYPEKIND kind;
    ASSERT_EQ(lib_->GetTypeInfoType(i, &kind), S_OK);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib_->GetTypeInfo(i, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // TKIND_DISPATCH covers both dual and dispatch-only interfaces, so this flag is what separates
    // them in the switch.
    const bool dual = attr->wTypeFlags & TYPEFLAG_FDUAL;
    info->ReleaseTypeAttr(attr);
    info->Release();
    switch (kind) {
      case TKIND_COCLASS: ++coclasses; break;
      case TKIND_DISPATCH: (dual ? duals : dispatch_only)++; break;
      case TKIND_INTERFACE: ++interfaces; break;
      case TKIND_ENUM: ++enums; break;
      case TKIND_RECORD: ++records; break;
      case TKIND_UNION: ++unions; break;
      // Other kinds, such as aliases, are passed over without being counted.
      default: break;
    }
  }
  EXPECT_EQ(coclasses, 31);
  EXPECT_EQ(duals, 32);          // IUnit among them, flagged dual without IDispatch
  EXPECT_EQ(interfaces, 3);      // _ICommonEvents, _IDsEvents, IBurnSession
  EXPECT_EQ(dispatch_only, 2);   // _ISchedulerEvents, _IWebEPGEvents
  EXPECT_EQ(enums, 4);
  EXPECT_EQ(records, 6);
  EXPECT_EQ(unions, 1);
}

TEST_F(TypeLibTest, RecordsHaveThePlatformLayouts) {
  struct Case {
    const char* name;
    TYPEKIND kind;
    ULONG size;
    int fields;
  } cases[] = {
      {"_TASK_TRIGGER", TKIND_RECORD, 48, 17},
      {"_TRIGGER_TYPE_UNION", TKIND_UNION, 8, 4},
      {"_DAILY", TKIND_RECORD, 2, 1},
      {"_WEEKLY", TKIND_RECORD, 4, 2},
      {"_MONTHLYDATE", TKIND_RECORD, 8, 2},
      {"_MONTHLYDOW", TKIND_RECORD, 6, 3},
      {"_AMMediaType", TKIND_RECORD, 72, 9},
      {"_TASK_TRIGGER_TYPE", TKIND_ENUM, 4, 8},
      {"DsStateType", TKIND_ENUM, 4, 7},
      {"UnitKindType", TKIND_ENUM, 4, 3},
      {"tagVideoControlProperty", TKIND_ENUM, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wchar_t wname[64] = {};
    // FindName takes a writable buffer, so the name is copied into one. The initial zeros
    // terminate it.
    for (int i = 0; c.name[i]; ++i) wname[i] = static_cast<wchar_t>(c.name[i]);
    ITypeInfo* info = nullptr;
    MEMBERID id = 0;
    // On input this is the most matches wanted, on output the number found. The ASSERT below makes
    // sure info was filled in before it is used.
    USHORT found = 1;
    ASSERT_EQ(lib_->FindName(wname, 0, &info, &id, &found), S_OK);
    ASSERT_EQ(found, 1);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, c.kind);
    EXPECT_EQ(attr->cbSizeInstance, c.size);
    // For a record this counts the fields, for an enum its constants.
    EXPECT_EQ(attr->cVars, c.fields);
    info->ReleaseTypeAttr(attr);
    info->Release();
  }
  // Ties the library's numbers to the structures this program is compiled with. The union starts
  // at 36 and takes 8 bytes, a reserved word fills 44 to 46, and the last word ends at 48.
  static_assert(sizeof(TASK_TRIGGER) == 48 && offsetof(TASK_TRIGGER, Type) == 36 &&
                    offsetof(TASK_TRIGGER, wRandomMinutesInterval) == 46,
                "trigger record");
  // pbFormat at 68 plus a 4-byte pointer gives 72, so this holds only in a 32-bit build.
  static_assert(sizeof(AM_MEDIA_TYPE) == 72 && offsetof(AM_MEDIA_TYPE, pbFormat) == 68, "media type record");
}

}  // namespace
