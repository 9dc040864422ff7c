// The card as the system device enumerator lists it, and the second card
// model that DllInstall adds.
#include <gtest/gtest.h>

#include "card_in_graph.h"

#include <algorithm>
#include <string>

#include "card_guids.h"

namespace {

using cardtest::Ref;

std::wstring Upper(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), towupper);
  return s;
}

HRESULT Install(BOOL install) {
  auto fn = reinterpret_cast<HRESULT(WINAPI*)(BOOL, LPCWSTR)>(
      reinterpret_cast<void (*)()>(GetProcAddress(cardtest::CardModule(), "DllInstall")));
  return fn ? fn(install, L"second") : E_FAIL;
}

TEST(CardDevices, VideoDeviceCarriesItsIdentity) {
  Ref<IMoniker> m;
  ASSERT_EQ(cardtest::FindDevice(CLSID_VideoInputDeviceCategory, card::kFirstCard.path, nullptr, &m), S_OK);
  EXPECT_EQ(cardtest::ReadBagString(m.get(), L"FriendlyName"), L"Kiv TV Card Video Capture");
  EXPECT_EQ(cardtest::ReadBagString(m.get(), L"Description"), L"Kiv TV Card");
  EXPECT_NE(Upper(cardtest::ReadBagString(m.get(), L"DevicePath")).find(L"SUBSYS_080012AB"), std::wstring::npos);
  Ref<IBaseFilter> f;
  ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IBaseFilter, f.Out()), S_OK);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(f->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, card::CLSID_KivCardVideoCapture));
}

TEST(CardDevices, AudioDeviceHasTheLineInput) {
  Ref<IMoniker> m;
  ASSERT_EQ(cardtest::FindDevice(CLSID_AudioInputDeviceCategory, nullptr, card::kAudioDeviceName, &m), S_OK);
  Ref<IBaseFilter> f;
  ASSERT_EQ(m->BindToObject(nullptr, nullptr, IID_IBaseFilter, f.Out()), S_OK);
  Ref<IPin> line;
  ASSERT_EQ(f->FindPin(L"Line In", &line), S_OK);
  Ref<IAMAudioInputMixer> mixer;
  EXPECT_EQ(line->QueryInterface(IID_IAMAudioInputMixer, mixer.Out()), S_OK);
}

// The second model registers under its own path and drives its own card:
// tuning one card leaves the other where it was.
TEST(CardDevices, SecondCardIsAnotherCard) {
  ASSERT_EQ(Install(TRUE), S_OK);
  {
    cardtest::CardInGraph first, second;
    ASSERT_EQ(first.Open(card::kFirstCard.path), S_OK);
    ASSERT_EQ(second.Open(card::kSecondCard.path), S_OK);
    Ref<IMoniker> m;
    ASSERT_EQ(cardtest::FindDevice(CLSID_VideoInputDeviceCategory, card::kSecondCard.path, nullptr, &m), S_OK);
    EXPECT_NE(Upper(cardtest::ReadBagString(m.get(), L"DevicePath")).find(L"SUBSYS_421214F1"), std::wstring::npos);
    ASSERT_EQ(first.TuneHz(471250000), S_OK);
    ASSERT_EQ(second.TuneHz(511250000), S_OK);
    long a = 0, b = 0;
    EXPECT_EQ(first.tuner->get_VideoFrequency(&a), S_OK);
    EXPECT_EQ(second.tuner->get_VideoFrequency(&b), S_OK);
    EXPECT_EQ(a, 471250000);
    EXPECT_EQ(b, 511250000);
  }
  ASSERT_EQ(Install(FALSE), S_OK);
  Ref<IMoniker> gone;
  EXPECT_EQ(cardtest::FindDevice(CLSID_VideoInputDeviceCategory, card::kSecondCard.path, nullptr, &gone), E_FAIL);
  Ref<IMoniker> still;
  EXPECT_EQ(cardtest::FindDevice(CLSID_VideoInputDeviceCategory, card::kFirstCard.path, nullptr, &still), S_OK);
  auto fn = reinterpret_cast<HRESULT(WINAPI*)(BOOL, LPCWSTR)>(
      reinterpret_cast<void (*)()>(GetProcAddress(cardtest::CardModule(), "DllInstall")));
  EXPECT_EQ(fn(TRUE, L"third"), E_INVALIDARG);
  EXPECT_EQ(fn(TRUE, nullptr), E_INVALIDARG);
}

}  // namespace
