// The device lists over the real system device enumerator, with the test
// card registered, and devices of other cards added by the test.
#include <gtest/gtest.h>

#include <dshow.h>
#include <stdlib.h>

#include <string>

#include "devices/card/card_guids.h"
#include "engine/comsupport/handle_table.h"
#include "engine/com/kiv_com_engine.h"
#include "engine/media/devices/device_objects.h"
#include "platform/com/strings.h"

namespace kiv::engine {
namespace {

// Goes through a temporary BSTR because com::AnsiFromBstr takes one. The result is a separate
// std::string, so the BSTR can be freed before returning.
std::string Ansi(const wchar_t* w) {
  BSTR b = SysAllocString(w);
  std::string s = com::AnsiFromBstr(b);
  SysFreeString(b);
  return s;
}

// The function-local static loads the module once per process and keeps the result, a null from a
// failed load included. With KIV_BIN_DIR set to /out/bin the path becomes Z:\out\bin\Kivcard.ax;
// without the variable it is Z:.\Kivcard.ax, relative to the current directory of that drive.
HMODULE CardModule() {
  static HMODULE module = [] {
    char path[MAX_PATH];
    const char* bin = getenv("KIV_BIN_DIR");
    snprintf(path, sizeof path, "Z:%s\\Kivcard.ax", bin ? bin : ".");
    // KIV_BIN_DIR may hold forward slashes, while LoadLibrary wants backslashes in a path.
    for (char* p = path; *p; ++p)
      if (*p == '/') *p = '\\';
    return LoadLibraryA(path);
  }();
  return module;
}

// A video capture device in the system's list, bound to the card's filter,
// registered for the time of one test.
class ExtraDevice {
 public:
  // Registers the entry first and then writes the identity into its property bag. Every early
  // return leaves ok_ false, so a test must assert ok() before it relies on the device being
  // listed.
  ExtraDevice(const wchar_t* instance, const wchar_t* description, const wchar_t* path) : instance_(instance) {
    IFilterMapper2* mapper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper))))
      return;
    REGFILTER2 reg = {};
    reg.dwVersion = 1;
    // This merit keeps the filter graph's automatic connection from choosing the test entry;
    // enumerating the category still lists it.
    reg.dwMerit = MERIT_DO_NOT_USE;
    IMoniker* moniker = nullptr;
    // The instance string serves both as the entry's friendly name and as its instance key. Remove
    // has to pass the same category, instance and class id to find the entry again.
    HRESULT hr = mapper->RegisterFilter(card::CLSID_KivCardVideoCapture, instance, &moniker,
                                        &CLSID_VideoInputDeviceCategory, instance, &reg);
    mapper->Release();
    if (FAILED(hr) || !moniker) return;
    IPropertyBag* bag = nullptr;
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
      // These two values are what the engine identifies a device by. The friendly name stays the
      // instance string, so the tests can tell which of the two names was read.
      ok_ = Write(bag, L"Description", description) && Write(bag, L"DevicePath", path);
      bag->Release();
    }
    moniker->Release();
  }
  ~ExtraDevice() { Remove(); }
  bool ok() const { return ok_; }
  // Can run before the destructor, which then calls it a second time. The result of
  // UnregisterFilter is ignored, so the repeated call for an entry already gone does no harm.
  void Remove() {
    IFilterMapper2* mapper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                reinterpret_cast<void**>(&mapper))))
      return;
    mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, instance_, card::CLSID_KivCardVideoCapture);
    mapper->Release();
  }

 private:
  // VariantClear frees the string allocated here, whether or not the write succeeded.
  static bool Write(IPropertyBag* bag, const wchar_t* name, const wchar_t* value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    HRESULT hr = bag->Write(name, &v);
    VariantClear(&v);
    return SUCCEEDED(hr);
  }
  // Borrowed, not copied: the string must live as long as this object, because the destructor
  // still reads it. The tests pass string literals.
  const wchar_t* instance_;
  bool ok_ = false;
};

// Its subsystem id, 00000000, is not one the engine supports, so this device must be left out of
// the engine's list.
const wchar_t kOtherPath[] = L"\\\\?\\pci#ven_109e&dev_036e&subsys_00000000&rev_11#kivtest";
// Carries the supported identifier subsys_080012ab, so the engine lists it beside the first card,
// and the differing path is all that separates the two.
const wchar_t kTwinPath[] = L"\\\\?\\pci#ven_ffff&dev_0c01&subsys_080012ab&rev_d1#kivtest-twin";

// The module registers itself once for the whole suite, and each test then adds further devices of
// its own through ExtraDevice.
class CardDevices : public ::testing::Test {
 protected:
  // A module that did not load or lacks the export leaves reg null, and registered_ then becomes
  // false without a call.
  static void SetUpTestSuite() {
    HMODULE m = CardModule();
    auto reg = m ? reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(m, "DllRegisterServer")) : nullptr;
    registered_ = reg && SUCCEEDED(reg());
  }
  // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
  // missing card.
  void SetUp() override { ASSERT_TRUE(registered_) << "Kivcard.ax could not be loaded and registered"; }

  // The root object's list, refreshed so that it shows the present devices.
  static IDevices* Video() {
    // The engine object is released before the list is used; the reference from get_VideoDevices
    // keeps the list object alive. The caller releases that reference.
    IKivComEngine* engine = nullptr;
    if (FAILED(com::CreateInstance<KivComEngine>(nullptr, IID_IKivComEngine, reinterpret_cast<void**>(&engine))))
      return nullptr;
    IDevices* devices = nullptr;
    engine->get_VideoDevices(&devices);
    engine->Release();
    // The list is shared by the whole process and may have been filled by an earlier test, so
    // without this a device registered just now could be absent.
    if (devices) devices->Refresh();
    return devices;
  }
  // The 32-bit handle is looked up in the handle table instead of being cast to a pointer. The
  // record belongs to the Device, so the result must not be used after d is released.
  static const CaptureDevice* RecordOf(IDevice* d) {
    LONG h = 0;
    if (d->get_Handle(&h) != S_OK) return nullptr;
    return ResolveHandleAs<CaptureDevice>(static_cast<uint32_t>(h), HandleKind::Device);
  }

  static bool registered_;
};
bool CardDevices::registered_ = false;

TEST_F(CardDevices, VideoDevicesOffersOnlySupportedCards) {
  ExtraDevice other(L"Kiv Test Other Card", L"Other Card", kOtherPath);
  ASSERT_TRUE(other.ok());
  // The system lists the other card; the engine does not.
  DeviceList all(CLSID_VideoInputDeviceCategory);
  // A plain DeviceList is empty after construction, so it has to be refreshed before it can be
  // searched. Finding the other card here proves that its absence below comes from the engine's
  // filtering and not from a failed registration.
  ASSERT_EQ(all.Refresh(), S_OK);
  bool listed = false;
  for (int i = 0; i < all.Count(); ++i) listed = listed || all.GetItem(i)->GetDevicePath() == Ansi(kOtherPath);
  ASSERT_TRUE(listed);
  IDevices* devices = Video();
  ASSERT_NE(devices, nullptr);
  LONG n = 0;
  ASSERT_EQ(devices->get_Count(&n), S_OK);
  bool first_card = false;
  for (LONG i = 0; i < n; ++i) {
    IDevice* d = nullptr;
    ASSERT_EQ(devices->get_Item(i, &d), S_OK);
    const CaptureDevice* r = RecordOf(d);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(IsSupportedCardPath(r->GetDevicePath())) << r->GetDevicePath();
    EXPECT_NE(r->GetFriendlyName(), "Other Card");
    // Shown under its description, not its friendly name.
    BSTR caption = nullptr;
    ASSERT_EQ(d->get_Caption(&caption), S_OK);
    if (r->GetDevicePath() == Ansi(card::kFirstCard.path)) {
      first_card = true;
      EXPECT_EQ(com::AnsiFromBstr(caption), "Kiv TV Card");
    }
    SysFreeString(caption);
    d->Release();
  }
  EXPECT_TRUE(first_card);
  // The two nearest indices outside the valid range: with n = 2 these are -1 and 2.
  for (LONG bad : {-1L, n}) {
    IDevice* d = reinterpret_cast<IDevice*>(1);
    EXPECT_EQ(devices->get_Item(bad, &d), E_INVALIDARG) << bad;
  }
  EXPECT_EQ(devices->get_Item(0, nullptr), E_POINTER);
  EXPECT_EQ(devices->get_Count(nullptr), E_POINTER);

  IDevice* d = nullptr;
  EXPECT_EQ(GetVideoDeviceByPath(Ansi(kOtherPath), &d), E_INVALIDARG);
  EXPECT_EQ(FindVideoDeviceIndexByPath(Ansi(kOtherPath)), -1);
  ASSERT_EQ(GetVideoDeviceByPath(Ansi(card::kFirstCard.path), &d), S_OK);
  EXPECT_EQ(RecordOf(d)->GetFriendlyName(), "Kiv TV Card");
  d->Release();
  EXPECT_EQ(GetVideoDeviceByPath("", nullptr), E_POINTER);
  devices->Release();
}

TEST_F(CardDevices, RecordBindsItsOwnDeviceByNameAndPath) {
  ExtraDevice twin(L"Kiv Test Twin Card", L"Kiv TV Card", kTwinPath);
  ASSERT_TRUE(twin.ok());
  IDevices* devices = Video();
  ASSERT_NE(devices, nullptr);
  // Both cards are listed under one name and told apart by their paths.
  int first = FindVideoDeviceIndexByPath(Ansi(card::kFirstCard.path));
  int second = FindVideoDeviceIndexByPath(Ansi(kTwinPath));
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // Equal indices would mean that the search had matched by the shared name.
  EXPECT_NE(first, second);
  EXPECT_EQ(VideoDeviceList().GetItem(second)->GetFriendlyName(), "Kiv TV Card");

  struct Case {
    const char* label;
    std::string name;
    std::string path;
    HRESULT result;
  };
  const Case cases[] = {
      {"the card", "Kiv TV Card", Ansi(card::kFirstCard.path), S_OK},
      {"its twin", "Kiv TV Card", Ansi(kTwinPath), S_OK},
      {"the friendly name does not identify it", "Kiv TV Card Video Capture", Ansi(card::kFirstCard.path), E_FAIL},
      {"no device with that path", "Kiv TV Card", Ansi(kTwinPath) + "x", E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SupportedVideoDevice record(c.name, c.path);
    // Starts non-null, so the null check in the failure branch proves that GetFilter cleared it.
    IBaseFilter* f = reinterpret_cast<IBaseFilter*>(1);
    EXPECT_EQ(record.GetFilter(&f), c.result);
    if (c.result == S_OK) {
      ASSERT_NE(f, nullptr);
      CLSID clsid = GUID_NULL;
      EXPECT_EQ(f->GetClassID(&clsid), S_OK);
      EXPECT_TRUE(IsEqualCLSID(clsid, card::CLSID_KivCardVideoCapture));
      // Every call binds anew.
      IBaseFilter* again = nullptr;
      ASSERT_EQ(record.GetFilter(&again), S_OK);
      EXPECT_NE(again, f);
      again->Release();
      // A count of zero shows that the caller held the last reference: the record keeps none of
      // its own after GetFilter.
      EXPECT_EQ(f->Release(), 0u);
    } else {
      EXPECT_EQ(f, nullptr);
    }
  }

  // Unplugged: the record stays, binding fails; the list forgets it on refresh.
  SupportedVideoDevice record("Kiv TV Card", Ansi(kTwinPath));
  twin.Remove();
  IBaseFilter* f = nullptr;
  EXPECT_EQ(record.GetFilter(&f), E_FAIL);
  IDevice* kept = nullptr;
  // The index found earlier is still good although the device is gone, because the list has not
  // been refreshed since. After Refresh it could name another record or none.
  ASSERT_EQ(devices->get_Item(second, &kept), S_OK);
  EXPECT_EQ(devices->Refresh(), S_OK);
  EXPECT_EQ(FindVideoDeviceIndexByPath(Ansi(kTwinPath)), -1);
  // A Device handed out before the refresh still answers.
  BSTR caption = nullptr;
  EXPECT_EQ(kept->get_Caption(&caption), S_OK);
  EXPECT_EQ(com::AnsiFromBstr(caption), "Kiv TV Card");
  SysFreeString(caption);
  kept->Release();
  devices->Release();
}

TEST_F(CardDevices, AudioInputsIncludeTheCardsLineIn) {
  // No Refresh is needed here: unlike the plain DeviceList, this list is filled when it is
  // constructed.
  AudioDeviceList inputs;
  const CaptureDevice* line = nullptr;
  // The pointer belongs to the list, so inputs must stay alive and unrefreshed while line is used.
  for (int i = 0; i < inputs.Count(); ++i)
    if (inputs.GetItem(i)->GetFriendlyName() == Ansi(card::kAudioDeviceName)) line = inputs.GetItem(i);
  ASSERT_NE(line, nullptr);
  // It has no device path: its name and a number stand in.
  std::string path = line->GetDevicePath();
  // Only the prefix can be checked exactly, since the number depends on how many devices without a
  // path come earlier in the walk. The third such device, if named Line, would get Line2.
  ASSERT_GT(path.size(), Ansi(card::kAudioDeviceName).size());
  EXPECT_EQ(path.compare(0, Ansi(card::kAudioDeviceName).size(), Ansi(card::kAudioDeviceName)), 0);
  EXPECT_TRUE(IsEqualCLSID(line->GetCategory(), CLSID_AudioInputDeviceCategory));
  // Binding walks the category again and compares name and path, so it succeeds only if that walk
  // gives the line input the same number.
  AudioCaptureDevice record(line->GetFriendlyName(), path);
  IBaseFilter* f = nullptr;
  ASSERT_EQ(record.GetFilter(&f), S_OK);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(f->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, card::CLSID_KivCardAudioCapture));
  f->Release();
}

}  // namespace
}  // namespace kiv::engine
