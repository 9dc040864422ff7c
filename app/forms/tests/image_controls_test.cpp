// The image controls window: over a device of our own without a hue control
// (the disabled row, RESET, the two controls of a row following each other,
// refused and emptied texts, re-reading), and over the recorder with the test
// card, where brightness moves the grabbed picture's mean level.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <vector>

#include "app/components/tests/test_app.h"
#include "app/forms/image_controls.h"
#include "app/forms/tests/card_recorder.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

// Video controls with 0..100 ranges for brightness, contrast and saturation
// and no hue. Records every value written.
class FakeVideoControls : public IVideoControls {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IVideoControls)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return *ppv = nullptr, E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Property(tagVideoControlProperty p, LONG* v) override {
    if (!values.count(p)) return E_FAIL;
    *v = values[p];
    return S_OK;
  }
  STDMETHODIMP put_Property(tagVideoControlProperty p, LONG v) override {
    if (!values.count(p)) return E_FAIL;
    writes.push_back({p, v});
    values[p] = v;
    return S_OK;
  }
  STDMETHODIMP get_TvStandard(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_TvStandard(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_AvailableTvStandards(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP SetDefault(tagVideoControlProperty) override { return E_NOTIMPL; }
  STDMETHODIMP GetRange(tagVideoControlProperty p, LONG* min, LONG* max, LONG* step) override {
    if (!values.count(p)) return E_FAIL;
    *min = 0, *max = 100, *step = 5;
    return S_OK;
  }

  ULONG refs = 1;
  std::map<int, LONG> values = {{vcpBrightness, 20}, {vcpContrast, 30}, {vcpSaturation, 40}};
  std::vector<std::pair<int, LONG>> writes;
};

struct Row {
  const char* label;
  forms::TrackBar* track;
  forms::SpinEdit* spin;
  int property;
};

std::vector<Row> RowsOf(TfKivImageControls& w) {
  return {{"brightness", w.tbBrightness, w.seBrightness, vcpBrightness},
          {"contrast", w.tbContrast, w.seContrast, vcpContrast},
          {"saturation", w.tbSaturation, w.seSaturation, vcpSaturation},
          {"hue", w.tbHue, w.seHue, vcpHue}};
}

// The user drags a track bar to p.
void Drag(forms::TrackBar* t, int p) {
  SendMessageA(t->Handle(), TBM_SETPOS, TRUE, p);
  SendMessageA(GetParent(t->Handle()), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, p),
               reinterpret_cast<LPARAM>(t->Handle()));
}

// The user types text into a spin edit, replacing what it shows.
void Type(forms::SpinEdit* s, const char* text) {
  SendMessageA(s->EditHandle(), EM_SETSEL, 0, -1);
  SendMessageA(s->EditHandle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

int TrackPos(forms::TrackBar* t) { return static_cast<int>(SendMessageA(t->Handle(), TBM_GETPOS, 0, 0)); }

TEST(ImageControls, RowsFollowTheDeviceAndAMissingHueIsSkipped) {
  test::InitApp();
  FakeVideoControls device;
  {
    TfKivImageControls w(nullptr, &device);
    EXPECT_EQ(device.refs, 2u) << "one reference kept";
    EXPECT_FALSE(w.Visible()) << "created hidden";
    const LONG shown[] = {20, 30, 40};
    std::vector<Row> rows = RowsOf(w);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(rows[i].label);
      EXPECT_TRUE(IsWindowEnabled(rows[i].track->Handle()));
      EXPECT_TRUE(IsWindowEnabled(rows[i].spin->EditHandle()));
      EXPECT_EQ(SendMessageA(rows[i].track->Handle(), TBM_GETRANGEMIN, 0, 0), 1) << "the lower end is always 1";
      EXPECT_EQ(SendMessageA(rows[i].track->Handle(), TBM_GETRANGEMAX, 0, 0), 100);
      EXPECT_EQ(TrackPos(rows[i].track), shown[i]);
      EXPECT_EQ(rows[i].spin->Text(), std::to_string(shown[i]));
      EXPECT_EQ(rows[i].spin->Increment(), 5);
    }
    EXPECT_FALSE(IsWindowEnabled(w.tbHue->Handle()));
    EXPECT_FALSE(IsWindowEnabled(w.seHue->EditHandle()));
    EXPECT_TRUE(device.writes.empty()) << "showing the engine's values writes nothing";

    // A dragged track bar writes at once and the spin edit follows.
    Drag(w.tbContrast, 65);
    EXPECT_EQ(device.values[vcpContrast], 65);
    EXPECT_EQ(w.seContrast->Text(), "65");
    // A typed number writes and the track bar follows.
    Type(w.seSaturation, "72");
    EXPECT_EQ(device.values[vcpSaturation], 72);
    EXPECT_EQ(TrackPos(w.tbSaturation), 72);
    // Text that is not a number is refused: the old number is back, nothing written.
    device.writes.clear();
    Type(w.seSaturation, "7x");
    EXPECT_EQ(w.seSaturation->Text(), "72");
    EXPECT_TRUE(device.writes.empty());
    // An emptied spin edit shows its number again when it is left.
    Type(w.seBrightness, "");
    EXPECT_EQ(w.seBrightness->Text(), "");
    SetFocus(w.seBrightness->EditHandle());
    SetFocus(w.seContrast->EditHandle());
    EXPECT_EQ(w.seBrightness->Text(), "20");
    EXPECT_EQ(device.values[vcpBrightness], 20);

    // The engine changes the values (a new channel); RefreshValues shows them.
    device.values[vcpBrightness] = 81;
    device.values[vcpContrast] = 12;
    device.writes.clear();
    w.RefreshValues();
    EXPECT_EQ(TrackPos(w.tbBrightness), 81);
    EXPECT_EQ(w.seContrast->Text(), "12");
    EXPECT_TRUE(device.writes.empty());

    // RESET: the middle of each range, in order, hue skipped.
    w.sbReset->Click();
    const std::vector<std::pair<int, LONG>> reset = {{vcpBrightness, 50}, {vcpContrast, 50}, {vcpSaturation, 50}};
    EXPECT_EQ(device.writes, reset);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(TrackPos(rows[i].track), 50) << rows[i].label;
      EXPECT_EQ(rows[i].spin->Text(), "50") << rows[i].label;
    }
  }
  EXPECT_EQ(device.refs, 1u) << "released with the window";
}

TEST(ImageControls, WithoutVideoControlsEveryRowIsDisabled) {
  test::InitApp();
  TfKivImageControls w(nullptr, nullptr);
  for (const Row& r : RowsOf(w)) {
    EXPECT_FALSE(IsWindowEnabled(r.track->Handle())) << r.label;
    EXPECT_FALSE(IsWindowEnabled(r.spin->EditHandle())) << r.label;
  }
  w.sbReset->Click();
  w.RefreshValues();
}

class ImageControlsOnTheCard : public kiv::test::ComTest {};

TEST_F(ImageControlsOnTheCard, BrightnessMovesThePictureAndResetGivesFifty) {
  test::InitApp();
  kiv::test::TempFolder folder("kivimage-");
  HWND preview = CreateWindowA("STATIC", "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 320, nullptr, nullptr,
                               nullptr, nullptr);
  {
    test::CardRecorder card;
    ASSERT_EQ(card.Open(folder.Folder(), preview), S_OK);
    ASSERT_EQ(card.TuneTo(test::kKivOneHz), S_OK);
    ASSERT_EQ(card.Record(folder.File("image.mpg")), S_OK);
    IVideoControls* controls = card.VideoControls();
    ASSERT_NE(controls, nullptr);
    {
      TfKivImageControls w(nullptr, controls);
      w.ShowForm();
      std::vector<Row> rows = RowsOf(w);
      for (const Row& r : rows) EXPECT_TRUE(IsWindowEnabled(r.track->Handle())) << r.label << " on the card";
      struct Case {
        LONG brightness;
        double mean;
      } cases[] = {{20, 0}, {80, 0}};
      for (Case& c : cases) {
        Drag(w.tbBrightness, c.brightness);
        LONG back = -1;
        ASSERT_EQ(controls->get_Property(vcpBrightness, &back), S_OK);
        EXPECT_EQ(back, c.brightness);
        test::CardRecorder::Pump(800);
        ASSERT_EQ(card.MeanLuma(&c.mean), S_OK);
      }
      EXPECT_GT(cases[1].mean, cases[0].mean + 20) << cases[0].mean << " " << cases[1].mean;

      Type(w.seContrast, "90");
      LONG contrast = -1;
      ASSERT_EQ(controls->get_Property(vcpContrast, &contrast), S_OK);
      EXPECT_EQ(contrast, 90);

      w.sbReset->Click();
      for (const Row& r : rows) {
        LONG v = -1;
        ASSERT_EQ(controls->get_Property(static_cast<tagVideoControlProperty>(r.property), &v), S_OK) << r.label;
        EXPECT_EQ(v, 50) << r.label;
        EXPECT_EQ(r.spin->Text(), "50") << r.label;
      }
    }
    controls->Release();
  }
  DestroyWindow(preview);
}

}  // namespace
}  // namespace kiv::app
