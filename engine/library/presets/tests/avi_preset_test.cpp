// The AVI preset's exchange of the compressor state: a compressor filter
// stand-in answers IAMVfwCompressDialogs and names a Video for Windows driver
// that this test installs as a function, so the state really goes through
// ICOpen / ICSendMessage.
#include <windows.h>
#include <string.h>
#include <vfw.h>

#include <algorithm>

#include "avi_preset.h"
#include "config_file.h"
#include "preset_fixture.h"
#include "temp_folder.h"

namespace {

constexpr DWORD kHandler = mmioFOURCC('k', 'v', 't', 's');
constexpr long kPal = 0x10;

// What the driver below holds as its state and what it was last given.
std::vector<uint8_t> g_driver_state;
// Emptied by SetUp, so bytes found here were sent during the running test.
std::vector<uint8_t> g_driver_received;

// Driver procedure registered with Video for Windows in SetUp. Reading the state takes two
// ICM_GETSTATE messages: one with a null buffer returns the size, the next fills the buffer.
LRESULT CALLBACK TestDriverProc(DWORD_PTR, HDRVR, UINT msg, LPARAM p1, LPARAM p2) {
  switch (msg) {
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_OPEN:
    case DRV_CLOSE:
    case DRV_DISABLE:
    case DRV_FREE:
      // A nonzero answer accepts the load and open messages; 0 would make the driver refuse to
      // open.
      return 1;
    case ICM_GETSTATE:
      if (!p1) return LRESULT(g_driver_state.size());
      // Copies the smaller of the buffer size and the state size: with an 8-byte state, a 4-byte
      // buffer gets the first 4 bytes.
      memcpy(reinterpret_cast<void*>(p1), g_driver_state.data(), std::min(size_t(p2), g_driver_state.size()));
      return ICERR_OK;
    case ICM_SETSTATE:
      // Copied at once, because the sender's buffer need not outlive the message.
      g_driver_received.assign(reinterpret_cast<uint8_t*>(p1), reinterpret_cast<uint8_t*>(p1) + p2);
      return LRESULT(p2);
    default:
      return ICERR_UNSUPPORTED;
  }
}

// A compressor filter as far as the preset uses one: its dialogs interface.
class FakeCompressor : public IBaseFilter, public IAMVfwCompressDialogs {
 public:
  // The size reported and the driver named are independent, so a test can announce a state for a
  // driver that does not exist.
  explicit FakeCompressor(DWORD handler, int state_size) : handler_(handler), state_size_(state_size) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // The two bases sit at different addresses, so IUnknown is answered with the same one each
    // time; COM compares that pointer to tell objects apart.
    if (iid == IID_IUnknown || iid == IID_IBaseFilter || iid == IID_IMediaFilter || iid == IID_IPersist)
      *ppv = static_cast<IBaseFilter*>(this);
    else if (iid == IID_IAMVfwCompressDialogs)
      *ppv = static_cast<IAMVfwCompressDialogs*>(this);
    else
      return *ppv = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Reaching 0 deletes nothing, since the tests keep the object on the stack. The count starts at
  // 1 for the test's own hold, so balanced use brings it back to 1.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  STDMETHODIMP Pause() override { return E_NOTIMPL; }
  STDMETHODIMP Run(REFERENCE_TIME) override { return E_NOTIMPL; }
  STDMETHODIMP GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
  STDMETHODIMP SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
  STDMETHODIMP EnumPins(IEnumPins**) override { return E_NOTIMPL; }
  STDMETHODIMP FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
  STDMETHODIMP QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }
  STDMETHODIMP JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return E_NOTIMPL; }
  STDMETHODIMP QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP ShowDialog(int, HWND) override { return E_NOTIMPL; }
  STDMETHODIMP GetState(LPVOID state, int* size) override {
    if (!size) return E_POINTER;
    // Answers the size query but not the read itself, so state bytes that turn up in the preset
    // must have come from the driver.
    if (!state) return *size = state_size_, S_OK;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetState(LPVOID, int) override { return E_NOTIMPL; }
  STDMETHODIMP SendDriverMessage(int msg, LONG p1, LONG p2) override {
    if (msg != ICM_GETINFO || p2 != LONG(sizeof(ICINFO))) return E_INVALIDARG;
    ICINFO* info = reinterpret_cast<ICINFO*>(LONG_PTR(p1));
    // The sender has to fill in dwSize beforehand. Type and handler are the answer that matters,
    // being what ICOpen needs to find the driver.
    if (info->dwSize != sizeof(ICINFO)) return E_INVALIDARG;
    info->fccType = ICTYPE_VIDEO;
    info->fccHandler = handler_;
    return S_OK;
  }
  IBaseFilter* filter() { return this; }
  ULONG refs = 1;

 private:
  DWORD handler_;
  int state_size_;
};

// The AVI preset with its compressor search replaced by the stand-in.
class TestAviPreset : public kiv::AviPreset {
 public:
  TestAviPreset(FakeCompressor* compressor) : AviPreset(kiv::kPresetTypeAvi), compressor_(compressor) {}
  // Hands out the same object with one more reference, which the caller must release as if the
  // filter were new. The count in made lets a test see whether an operation had to go to the
  // compressor.
  HRESULT CreateEncoder(IBaseFilter** encoder) override {
    if (!encoder) return E_POINTER;
    compressor_->AddRef();
    *encoder = compressor_;
    ++made;
    return S_OK;
  }
  int made = 0;

 private:
  FakeCompressor* compressor_;
};

class AviPresetTest : public PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    // Must precede any use of a preset, because reading or sending state opens the driver by this
    // handler code.
    ASSERT_TRUE(ICInstall(ICTYPE_VIDEO, kHandler, LPARAM(&TestDriverProc), nullptr, ICINSTALL_FUNCTION));
    g_driver_state = {1, 2, 3, 4, 5, 6, 7, 8};
    g_driver_received.clear();
  }
  void TearDown() override {
    // Unregisters the function, so the next SetUp installs it afresh.
    ICRemove(ICTYPE_VIDEO, kHandler, 0);
    PresetTest::TearDown();
  }
};

TEST_F(AviPresetTest, StateIsReadAtDefaultsAppliedAndStored) {
  // The size given here matches the 8 bytes SetUp puts into g_driver_state.
  FakeCompressor compressor(kHandler, 8);
  TestAviPreset preset(&compressor);
  ASSERT_EQ(preset.ApplyTypeDefaults(), S_OK);
  EXPECT_EQ(preset.codec_state(), g_driver_state);
  EXPECT_EQ(compressor.refs, 1u);  // every instance made was released

  EXPECT_EQ(preset.Apply(compressor.filter(), kPal), S_OK);
  EXPECT_EQ(g_driver_received, g_driver_state);

  kivtest::TempFolder temp;
  {
    kiv::ConfigFile config(temp.Join("avi.ini"));
    ASSERT_EQ(preset.SaveSettings(&config), S_OK);
    ASSERT_EQ(config.Save(), S_OK);
  }
  const std::string text = kivtest::ReadBytes(temp.Join("avi.ini"));
  EXPECT_NE(text.find("[Preset_AVI]"), std::string::npos);
  // Each byte is written as two hex digits, in memory order.
  EXPECT_NE(text.find("VideoCodecData=0102030405060708"), std::string::npos);

  // A stored state of the right size is taken as it stands; one of another
  // size is replaced by the compressor's.
  struct Case {
    const char* label;
    const char* stored;
    std::vector<uint8_t> expected;
    // Compressor instances the load should create: 0 when the stored bytes serve, 1 when the state
    // has to be read anew.
    int reads;
  } cases[] = {
      {"right size", "1112131415161718", {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}, 0},
      {"too short", "111213", {9, 9, 9, 9, 9, 9, 9, 9}, 1},
      {"too long", "111213141516171819", {9, 9, 9, 9, 9, 9, 9, 9}, 1},
  };
  // The stored strings have 16, 6 and 18 hex digits, that is 8, 3 and 9 bytes, against a state of
  // 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Eight nines occur in none of the stored strings, so the result shows whether it came from
    // the driver or from the file.
    g_driver_state.assign(8, 9);
    kivtest::WriteBytes(temp.Join("in.ini"), std::string("[Preset_AVI]\r\nFrameWidth=352\r\nVideoCodecData=") +
                                                 c.stored + "\r\n");
    kiv::ConfigFile config(temp.Join("in.ini"));
    ASSERT_EQ(config.Load(), S_OK);
    const int before = preset.made;
    EXPECT_EQ(preset.LoadSettings(&config), S_OK);
    EXPECT_EQ(preset.codec_state(), c.expected);
    EXPECT_EQ(preset.made - before, c.reads);
    // The width stands in the same section and is loaded in each case, so a replaced state does
    // not cost the preset its other settings.
    EXPECT_EQ(preset.frame_width(), 352u);
  }
}

TEST_F(AviPresetTest, DriverThatCannotBeOpenedFailsTheExchange) {
  // The fixture installs no driver under this code, and the size of 4 announces a state, so the
  // preset has to try to open the driver and fails in both directions.
  FakeCompressor compressor(mmioFOURCC('n', 'o', 'n', 'e'), 4);
  TestAviPreset preset(&compressor);
  EXPECT_EQ(preset.ApplyTypeDefaults(), E_FAIL);
  EXPECT_EQ(preset.Apply(compressor.filter(), kPal), E_FAIL);
  // Without state there is nothing to exchange.
  FakeCompressor stateless(mmioFOURCC('n', 'o', 'n', 'e'), 0);
  TestAviPreset empty(&stateless);
  EXPECT_EQ(empty.ApplyTypeDefaults(), S_OK);
  EXPECT_TRUE(empty.codec_state().empty());
  EXPECT_EQ(empty.Apply(stateless.filter(), kPal), S_OK);
}

}  // namespace
