// Reading a device's identity, binding a record's device, and the lists,
// driven with stand-in property bags and monikers.
#include <gtest/gtest.h>



#include "engine/media/devices/device_list.h"
#include "fakes.h"

namespace kiv::engine {
namespace {

using devtest::FakeBag;
using devtest::FakeMoniker;

// A category no device is registered in: Enumerate walks nothing.
const CLSID kEmptyCategory = {0x5b1e0c37, 0x61a2, 0x4d0e, {0x9a, 0x44, 0x0d, 0x3e, 0x7c, 0x21, 0x58, 0x90}};

// The identity as read, exposed for the test.
class InfoProbe : public DeviceInfoEnumerator {
 public:
  // The tests call OnDevice themselves, so the category only matters when Enumerate is called, and
  // then it must yield no device.
  InfoProbe() : DeviceInfoEnumerator(kEmptyCategory) {}
  std::string name() const { return found_name_; }
  std::string path() const { return found_path_; }
};

class RecordProbe : public CaptureDevice {
 public:
  using CaptureDevice::CaptureDevice;
  // stop_ is the flag by which a record asks the walk to end once its device has been found.
  bool stopped() const { return stop_ != FALSE; }
};

TEST(DeviceIdentity, ReadsDescriptionThenFriendlyNameAndPath) {
  struct Case {
    const char* label;
    // Values the bag answers as strings; those in odd come back as integers, to stand for a
    // property of the wrong type.
    std::map<std::wstring, std::wstring> strings;
    std::map<std::wstring, int> odd;
    bool read;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"description wins over friendly name",
       {{L"Description", L"Card"}, {L"FriendlyName", L"Card Capture"}, {L"DevicePath", L"p1"}}, {}, true, "Card", "p1"},
      {"friendly name without description", {{L"FriendlyName", L"Cam"}, {L"DevicePath", L"p2"}}, {}, true, "Cam", "p2"},
      {"no name at all: ignored", {{L"DevicePath", L"p3"}}, {}, false, "", ""},
      {"a name that is no string: ignored", {{L"DevicePath", L"p4"}}, {{L"Description", 7}}, false, "", ""},
      {"a path that is no string counts as none", {{L"FriendlyName", L"Mic"}}, {{L"DevicePath", 3}}, true, "Mic",
       "Mic0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh probe for each case restarts the numbering, which is why the case without a usable
    // path expects exactly Mic0. It also leaves name and path empty for the devices that are
    // ignored.
    InfoProbe probe;
    FakeBag bag;
    bag.strings = c.strings;
    bag.odd = c.odd;
    FakeMoniker moniker;
    EXPECT_EQ(probe.OnDevice(&moniker, &bag), c.read);
    EXPECT_EQ(probe.name(), c.name);
    EXPECT_EQ(probe.path(), c.path);
  }
}

// The number is what keeps two devices with the same name and no path apart: two inputs called
// Line become Line0 and Line1.
TEST(DeviceIdentity, DevicesWithoutPathAreNumberedPerWalk) {
  InfoProbe probe;
  FakeBag a, b, nameless;
  a.strings = {{L"FriendlyName", L"Line"}};
  b.strings = {{L"FriendlyName", L"Line"}};
  nameless.strings = {{L"DevicePath", L"x"}};
  FakeMoniker m;
  ASSERT_TRUE(probe.OnDevice(&m, &a));
  EXPECT_EQ(probe.path(), "Line0");
  // A device that is ignored takes no number.
  EXPECT_FALSE(probe.OnDevice(&m, &nameless));
  ASSERT_TRUE(probe.OnDevice(&m, &b));
  EXPECT_EQ(probe.path(), "Line1");
  // A new walk starts counting again.
  EXPECT_EQ(probe.Enumerate(), S_OK);
  ASSERT_TRUE(probe.OnDevice(&m, &a));
  EXPECT_EQ(probe.path(), "Line0");
}

// Both parts of the identity must match exactly, case included. The supported-card check is looser
// and ignores case.
TEST(CaptureRecord, BindsOnlyTheDeviceWithItsNameAndPath) {
  struct Case {
    const char* label;
    const wchar_t* name;
    const wchar_t* path;
    bool match;
  };
  const Case cases[] = {
      {"same name and path", L"Card", L"pci#subsys_080012ab#1", true},
      {"same name, other path", L"Card", L"pci#subsys_080012ab#2", false},
      {"path differing in case only", L"Card", L"PCI#SUBSYS_080012AB#1", false},
      {"same path, other name", L"Card 2", L"pci#subsys_080012ab#1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared outside the inner block so that it outlives the record and its filter count can
    // still be read after the record is destroyed.
    FakeMoniker m;
    {
      RecordProbe record(CLSID_VideoInputDeviceCategory, "Card", "pci#subsys_080012ab#1");
      FakeBag bag;
      bag.strings = {{L"Description", c.name}, {L"DevicePath", c.path}};
      // True means that the device's identity could be read, not that it matched; a device that
      // does not match returns true as well.
      EXPECT_TRUE(record.OnDevice(&m, &bag));
      EXPECT_EQ(m.binds, c.match ? 1 : 0);
      EXPECT_EQ(record.stopped(), c.match);
      // One reference belongs to the record after a match, and its destructor must release it.
      EXPECT_EQ(m.filter.refs, c.match ? 1 : 0);
    }
    // The record gives up a filter it bound outside GetFilter when it goes.
    EXPECT_EQ(m.filter.refs, 0);
  }
}

// Each call gets its own moniker, so the counts show which one was bound. Binding the second as
// well would replace or leak the filter already held.
TEST(CaptureRecord, SecondMatchInOneWalkStopsWithoutBindingAgain) {
  FakeMoniker first, second;
  RecordProbe record(CLSID_VideoInputDeviceCategory, "Card", "p");
  FakeBag bag;
  bag.strings = {{L"Description", L"Card"}, {L"DevicePath", L"p"}};
  record.OnDevice(&first, &bag);
  record.OnDevice(&second, &bag);
  EXPECT_EQ(first.binds, 1);
  EXPECT_EQ(second.binds, 0);
  EXPECT_TRUE(record.stopped());
}

TEST(CaptureRecord, GetFilterOfAbsentDeviceFails) {
  // Uses the empty category, so the walk meets no device and GetFilter has nothing to hand out.
  CaptureDevice record(kEmptyCategory, "Card", "p");
  EXPECT_EQ(record.GetFilter(nullptr), E_POINTER);
  IBaseFilter* f = reinterpret_cast<IBaseFilter*>(1);
  EXPECT_EQ(record.GetFilter(&f), E_FAIL);
  EXPECT_EQ(f, nullptr);
}

TEST(CaptureRecord, CopyKeepsIdentity) {
  SupportedVideoDevice original("Card", "path");
  // Copies into the base class, so the category has to be stored in the record; the type
  // SupportedVideoDevice is lost here.
  CaptureDevice copy(original);
  EXPECT_EQ(copy.GetFriendlyName(), "Card");
  EXPECT_EQ(copy.GetDevicePath(), "path");
  EXPECT_TRUE(IsEqualCLSID(copy.GetCategory(), CLSID_VideoInputDeviceCategory));
  AudioCaptureDevice audio("Mic", "Mic0");
  EXPECT_TRUE(IsEqualCLSID(audio.GetCategory(), CLSID_AudioInputDeviceCategory));
}

// A path qualifies when it contains one of the supported subsystem identifiers, in either case and
// at any position. Text after the identifier does not matter, so a trailing 0 still passes, but an
// identifier cut short by one digit does not.
TEST(SupportedCards, PathRule) {
  struct Case {
    const char* path;
    bool supported;
  };
  const Case cases[] = {
      {"\\\\?\\pci#ven_ffff&dev_0c01&subsys_080012ab&rev_d1#4&1f4f7a30", true},  // lower case
      {"\\\\?\\PCI#VEN_FFFF&DEV_0C01&SUBSYS_080012AB&REV_D1", true},
      {"\\\\?\\pci#ven_ffff&dev_0c02&subsys_421214f1&rev_01", true},
      {"\\\\?\\pci#ven_109e&dev_036e&subsys_00000000&rev_11", false},
      {"\\\\?\\usb#vid_046d&pid_0825#subsys_080012a", false},  // one digit short
      {"SUBSYS_080012AB0", true},  // the identifier anywhere in the path
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSupportedCardPath(c.path), c.supported) << c.path;
}

TEST(SupportedCards, ListKeepsOnlySupportedCardsInOrder) {
  SupportedVideoDeviceList list;
  // Removes any real cards found on the machine, so that the count depends on the devices fed in
  // below.
  list.Clear();
  struct Device {
    const wchar_t* name;
    const wchar_t* path;  // null: no DevicePath
  };
  const Device devices[] = {
      {L"Card", L"pci#subsys_080012ab#a"},
      {L"Other card", L"pci#subsys_12345678#b"},
      {L"Card SUBSYS_080012AB", nullptr},  // no path of its own: the name plays no part
      {L"Card 2", L"PCI#SUBSYS_421214F1#C"},
  };
  FakeMoniker m;
  for (const Device& d : devices) {
    FakeBag bag;
    bag.strings[L"Description"] = d.name;
    if (d.path) bag.strings[L"DevicePath"] = d.path;
    // A device that the list leaves out still returns true, because its identity was read.
    EXPECT_TRUE(list.OnDevice(&m, &bag));
  }
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->GetFriendlyName(), "Card");
  EXPECT_EQ(list.GetItem(1)->GetDevicePath(), "PCI#SUBSYS_421214F1#C");
  EXPECT_TRUE(IsEqualCLSID(list.GetItem(1)->GetCategory(), CLSID_VideoInputDeviceCategory));
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  EXPECT_EQ(m.binds, 0);  // listing binds nothing
}

TEST(DeviceLists, GenericListTakesEveryDeviceAndRefreshAppends) {
  DeviceList list(kEmptyCategory);
  EXPECT_EQ(list.Count(), 0);  // the plain list does not enumerate
  FakeBag a, b;
  a.strings = {{L"FriendlyName", L"A"}};
  b.strings = {{L"FriendlyName", L"B"}, {L"DevicePath", L"b"}};
  FakeMoniker m;
  list.OnDevice(&m, &a);
  list.OnDevice(&m, &b);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->GetDevicePath(), "A0");
  EXPECT_EQ(list.GetItem(1)->GetDevicePath(), "b");
  // Refresh adds to what is there, whereas ClearAndRefresh empties the list first. Calling Refresh
  // repeatedly on a category with devices would list them again each time.
  EXPECT_EQ(list.Refresh(), S_OK);
  EXPECT_EQ(list.Count(), 2);  // nothing in the category: appended nothing
  EXPECT_EQ(list.ClearAndRefresh(), S_OK);
  EXPECT_EQ(list.Count(), 0);
}

TEST(DeviceLists, AudioSourcesTakeCopies) {
  AudioSourceList sources;
  sources.Clear();
  // A null record is ignored and does not become an empty entry.
  sources.AddCopy(nullptr);
  EXPECT_EQ(sources.Count(), 0);
  {
    // The inner block destroys the original before the list is read, so the checks below can only
    // pass on a copy.
    SupportedVideoDevice video("Card", "pci#subsys_080012ab");
    sources.AddCopy(&video);
  }
  ASSERT_EQ(sources.Count(), 1);
  EXPECT_EQ(sources.GetItem(0)->GetFriendlyName(), "Card");
  EXPECT_EQ(sources.GetItem(0)->GetDevicePath(), "pci#subsys_080012ab");
  // The list does not impose the audio category: a video card used as an audio source keeps its
  // own, which is the category its filter must be looked up in.
  EXPECT_TRUE(IsEqualCLSID(sources.GetItem(0)->GetCategory(), CLSID_VideoInputDeviceCategory));
}

}  // namespace
}  // namespace kiv::engine
