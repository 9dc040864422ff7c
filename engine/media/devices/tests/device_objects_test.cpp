// Device and AudioDevices as a client sees them, over lists filled by the
// test.
#include <gtest/gtest.h>



#include "engine/comsupport/handle_table.h"
#include "engine/media/devices/device_objects.h"
#include "platform/com/strings.h"

namespace kiv::engine {
namespace {

const CLSID kEmptyCategory = {0x5b1e0c37, 0x61a2, 0x4d0e, {0x9a, 0x44, 0x0d, 0x3e, 0x7c, 0x21, 0x58, 0x91}};

// A non-null value that is never called through. A test that starts from it can tell an out
// pointer set to null from one left alone.
IDevice* const kSentinelDevice = reinterpret_cast<IDevice*>(0x5a5a5a5a);

// Reports a failing call as text, so that a comparison with the expected caption fails and shows
// it instead of converting a string that was not delivered.
std::string Caption(IDevice* d) {
  BSTR b = nullptr;
  if (d->get_Caption(&b) != S_OK) return "<failed>";
  std::string s = com::AnsiFromBstr(b);
  SysFreeString(b);
  return s;
}

// An owner whose list the test sets (or leaves null).
class Owner : public AudioSourceOwner {
 public:
  // Borrowed: the test keeps the list alive for as long as the owner is in use.
  AudioSourceList* list = nullptr;
  AudioSourceList* GetAudioSources() override { return list; }
};

TEST(DeviceObject, CaptionAndHandleOfItsRecord) {
  SupportedVideoDevice record("Kiv TV Card", "pci#subsys_080012ab#1");
  IDevice* d = nullptr;
  // The Device receives its own copy of the record, so the handle below leads to that copy. The
  // test therefore compares paths and not addresses.
  ASSERT_EQ(NewDeviceFor(&record, &d), S_OK);
  EXPECT_EQ(Caption(d), "Kiv TV Card");
  EXPECT_EQ(d->get_Caption(nullptr), E_POINTER);
  EXPECT_EQ(d->get_Handle(nullptr), E_POINTER);
  LONG handle = 0;
  ASSERT_EQ(d->get_Handle(&handle), S_OK);
  // The handle leads the engine to a live record of the same device.
  auto* behind = ResolveHandleAs<CaptureDevice>(static_cast<uint32_t>(handle), HandleKind::Device);
  ASSERT_NE(behind, nullptr);
  EXPECT_EQ(behind->GetDevicePath(), "pci#subsys_080012ab#1");
  IDispatch* disp = nullptr;
  // The reference gained here is given back at once; otherwise the Release expected to return 0
  // further down would return 1.
  ASSERT_EQ(d->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  disp->Release();
  IDevices* not_a_list = nullptr;
  EXPECT_EQ(d->QueryInterface(IID_IDevices, reinterpret_cast<void**>(&not_a_list)), E_NOINTERFACE);
  // The last release deletes the owned copy and takes it out of the handle table, so a client that
  // kept the number gets null instead of a dangling record.
  EXPECT_EQ(d->Release(), 0u);
  // Gone with the object.
  EXPECT_EQ(ResolveHandle(static_cast<uint32_t>(handle), HandleKind::Device), nullptr);
}

TEST(DeviceObject, WithoutRecord) {
  IDevice* d = nullptr;
  // Creating the object directly, without NewDeviceFor, skips Attach and leaves it with no record.
  // The two getters report that state with different codes.
  ASSERT_EQ(com::CreateInstance<Device>(nullptr, IID_IDevice, reinterpret_cast<void**>(&d)), S_OK);
  BSTR b = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(d->get_Caption(&b), E_HANDLE);
  LONG h = 7;
  EXPECT_EQ(d->get_Handle(&h), E_FAIL);
  d->Release();
  d = kSentinelDevice;
  EXPECT_EQ(NewDeviceFor(nullptr, &d), E_FAIL);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(NewDeviceFor(nullptr, nullptr), E_POINTER);
}

TEST(AudioDevicesObject, WithoutOwnerOrList) {
  Owner no_list;
  // A missing owner is an error for get_Count, while an owner that has no list yet simply counts
  // as 0. get_Item and Refresh fail with E_FAIL in both cases.
  struct Case {
    const char* label;
    AudioSourceOwner* owner;
    HRESULT count;
    LONG count_value;
  };
  const Case cases[] = {
      {"no recorder", nullptr, E_FAIL, -1},
      {"recorder without sources yet", &no_list, S_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IDevices* devices = nullptr;
    ASSERT_EQ(NewAudioDevices(c.owner, &devices), S_OK);
    // Starts at -1 so that the two cases differ: the failing call leaves it untouched, the
    // successful one writes 0.
    LONG n = -1;
    EXPECT_EQ(devices->get_Count(&n), c.count);
    EXPECT_EQ(n, c.count_value);
    EXPECT_EQ(devices->get_Count(nullptr), E_POINTER);
    IDevice* d = kSentinelDevice;
    EXPECT_EQ(devices->get_Item(0, &d), E_FAIL);
    EXPECT_EQ(devices->get_Item(0, nullptr), E_POINTER);
    EXPECT_EQ(devices->Refresh(), E_FAIL);
    EXPECT_EQ(FindDeviceIndexByPath(c.owner, "x"), -1);
    devices->Release();
  }
}

TEST(AudioDevicesObject, ItemsOfTheRecorderSources) {
  AudioSourceList sources;
  // Drops whatever audio inputs the machine has, so that the two records added below sit at
  // indices 0 and 1.
  sources.Clear();
  AudioCaptureDevice line("Line", "Line0");
  SupportedVideoDevice card("Kiv TV Card", "pci#subsys_080012ab#1");
  sources.AddCopy(&line);
  sources.AddCopy(&card);
  Owner owner;
  owner.list = &sources;
  IDevices* devices = nullptr;
  ASSERT_EQ(NewAudioDevices(&owner, &devices), S_OK);
  LONG n = 0;
  ASSERT_EQ(devices->get_Count(&n), S_OK);
  EXPECT_EQ(n, 2);
  // With two sources the valid indices are 0 and 1, so these are the nearest values on either
  // side.
  for (LONG bad : {-1L, 2L}) {
    IDevice* d = kSentinelDevice;
    EXPECT_EQ(devices->get_Item(bad, &d), E_INVALIDARG) << bad;
  }
  IDevice* d = nullptr;
  ASSERT_EQ(devices->get_Item(1, &d), S_OK);
  EXPECT_EQ(Caption(d), "Kiv TV Card");
  EXPECT_EQ(FindDeviceIndexByPath(&owner, "pci#subsys_080012ab#1"), 1);
  EXPECT_EQ(FindDeviceIndexByPath(&owner, "PCI#SUBSYS_080012AB#1"), -1);  // exact match only
  EXPECT_EQ(FindDeviceIndexByPath(&owner, "Line0"), 0);

  // A refresh replaces the sources with the audio inputs; a Device handed out
  // before keeps working.
  EXPECT_EQ(devices->Refresh(), S_OK);
  EXPECT_EQ(FindDeviceIndexByPath(&owner, "pci#subsys_080012ab#1"), -1);
  EXPECT_EQ(Caption(d), "Kiv TV Card");
  LONG handle = 0;
  ASSERT_EQ(d->get_Handle(&handle), S_OK);
  EXPECT_NE(ResolveHandle(static_cast<uint32_t>(handle), HandleKind::Device), nullptr);
  d->Release();
  devices->Release();
}

}  // namespace
}  // namespace kiv::engine
