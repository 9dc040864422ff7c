// The multi-channel view over the recorder with the test card: one tile per
// channel of the chosen category with that station's picture (its marker
// read from the tile's pixels), stale tiles deleted, a double click tuning
// its channel, closing during a refresh, and what the view does to the mute
// button, the preview and the preset while it is open and after.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/components/tests/test_app.h"
#include "app/forms/multi_view.h"
#include "app/forms/snapshot_view.h"
#include "app/forms/tests/card_recorder.h"
#include "app/forms/tests/card_multi_view_host.h"
#include "devices/broadcast/marker.h"
#include "kiv_temp_folder.h"

namespace kiv::app {
namespace {

using test::CardRecorder;
using Host = test::CardMultiViewHost;

// The station marker a tile's picture shows (-1: none readable).
int MarkerOfBitmap(HBITMAP bitmap) {
  // A tile without a picture gives -1 here, so a missing picture fails the comparison with the
  // expected markers instead of crashing the test.
  BITMAP b = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof b, &b)) return -1;
  BITMAPINFO bi = {};
  // The negative height asks GetDIBits for the rows from the top down, the order in which the
  // frame is then handed to ReadMarker. With 32 bits a pixel, rows need no padding.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), b.bmWidth, -b.bmHeight, 1, 32, BI_RGB};
  std::vector<uint8_t> rgb(size_t(b.bmWidth) * b.bmHeight * 4);
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, b.bmHeight, rgb.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (rows != b.bmHeight) return -1;
  // As a YUY2 frame of grey: the marker's blocks are plain white and black.
  std::vector<uint8_t> yuy2(size_t(b.bmWidth) * b.bmHeight * 2);
  // Each pixel takes four bytes in and two out. The mean of the three colour bytes becomes the
  // brightness, so white gives (255 + 255 + 255) / 3 = 255 and black 0, and 128 is the neutral
  // colour value. The fourth byte is not used.
  for (size_t i = 0, n = size_t(b.bmWidth) * b.bmHeight; i < n; ++i) {
    yuy2[i * 2] = uint8_t((rgb[i * 4] + rgb[i * 4 + 1] + rgb[i * 4 + 2]) / 3);
    yuy2[i * 2 + 1] = 128;
  }
  uint8_t marker = 0;
  uint16_t counter = 0;
  const card::FrameFormat f{card::PixelFormat::kYUY2, b.bmWidth, b.bmHeight};
  return card::ReadMarker(yuy2.data(), f, &marker, &counter) ? marker : -1;
}

// A channel that cannot be tuned: the card's channel, answering E_FAIL to ActivateWait.
class UntunableChannel : public IChannel {
 public:
  // Takes over the caller's reference to inner without an AddRef of its own; the destructor gives
  // it back.
  explicit UntunableChannel(IChannel* inner) : inner_(inner) {}
  virtual ~UntunableChannel() { inner_->Release(); }
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) && !IsEqualGUID(riid, IID_IChannel))
      return E_NOINTERFACE;
    *ppv = static_cast<IChannel*>(this);
    AddRef();
    return S_OK;
  }
  // The count starts at 1 for whoever created the object, so the last Release deletes the wrapper
  // and with it the reference on the real channel.
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Type(LONG* v) override { return inner_->get_Type(v); }
  STDMETHODIMP put_Type(LONG v) override { return inner_->put_Type(v); }
  // Activate still reaches the card's channel; only ActivateWait below is made to fail, so
  // everything else the view asks of the channel is answered truly.
  STDMETHODIMP Activate() override { return inner_->Activate(); }
  STDMETHODIMP get_Caption(BSTR* v) override { return inner_->get_Caption(v); }
  STDMETHODIMP put_Caption(BSTR v) override { return inner_->put_Caption(v); }
  STDMETHODIMP get_Value(LONG* v) override { return inner_->get_Value(v); }
  STDMETHODIMP put_Value(LONG v) override { return inner_->put_Value(v); }
  STDMETHODIMP get_Id(LONG* v) override { return inner_->get_Id(v); }
  STDMETHODIMP get_Handle(LONG* v) override { return inner_->get_Handle(v); }
  STDMETHODIMP get_Category(BSTR* v) override { return inner_->get_Category(v); }
  STDMETHODIMP put_Category(BSTR v) override { return inner_->put_Category(v); }
  STDMETHODIMP ActivateWait() override { return E_FAIL; }

 private:
  IChannel* inner_;
  LONG refs_ = 1;
};

// The card's channel list, with the channel at one index untunable.
class ListWithUntunable : public IChannels {
 public:
  // Keeps a plain pointer with no reference, so inner must outlive this list.
  ListWithUntunable(IChannels* inner, LONG untunable) : inner_(inner), untunable_(untunable) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IDispatch) &&
        !IsEqualGUID(riid, IID_IChannelsList) && !IsEqualGUID(riid, IID_IChannels))
      return E_NOINTERFACE;
    *ppv = static_cast<IChannels*>(this);
    AddRef();
    return S_OK;
  }
  // Lives on the test's stack.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  // The fixed counts mean that no Release can delete the object, however often its users call it.
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_Count(LONG* v) override { return inner_->get_Count(v); }
  STDMETHODIMP get_Item(LONG index, IChannel** v) override {
    HRESULT hr = inner_->get_Item(index, v);
    // The reference that get_Item returned passes into the wrapper, and the wrapper's own first
    // reference passes to the caller, so one Release by the caller frees both. Each call makes a
    // new wrapper, so two calls for the same index give different pointers.
    if (SUCCEEDED(hr) && index == untunable_) *v = new UntunableChannel(*v);
    return hr;
  }
  STDMETHODIMP Scan(LONG t, LONG b, LONG e, LONG c) override { return inner_->Scan(t, b, e, c); }
  STDMETHODIMP get_Current(LONG* v) override { return inner_->get_Current(v); }
  STDMETHODIMP put_Current(LONG v) override { return inner_->put_Current(v); }
  STDMETHODIMP GetMinMax(LONG t, LONG* lo, LONG* hi) override { return inner_->GetMinMax(t, lo, hi); }
  STDMETHODIMP ActivateNext() override { return inner_->ActivateNext(); }
  STDMETHODIMP ActivatePrevious() override { return inner_->ActivatePrevious(); }
  STDMETHODIMP Delete(LONG i) override { return inner_->Delete(i); }
  STDMETHODIMP Move(LONG a, LONG b) override { return inner_->Move(a, b); }
  STDMETHODIMP InsertNew(LONG i, LONG v, LONG t, IChannel** c) override { return inner_->InsertNew(i, v, t, c); }
  STDMETHODIMP Swap(LONG a, LONG b) override { return inner_->Swap(a, b); }

 private:
  IChannels* inner_;
  LONG untunable_;
};

// Inserts a channel before the one now at index. A failed InsertNew ends only this helper, not the
// test that called it, but it leaves before the null channel is used. The strings stay the
// caller's after each put call and are freed here.
void Insert(IChannels* channels, LONG index, ULONG hz, const wchar_t* caption, const wchar_t* category) {
  IChannel* c = nullptr;
  ASSERT_EQ(channels->InsertNew(index, LONG(hz), 2, &c), S_OK);
  BSTR b = SysAllocString(caption);
  c->put_Caption(b);
  SysFreeString(b);
  b = SysAllocString(category);
  c->put_Category(b);
  SysFreeString(b);
  c->Release();
}

LONG Current(IChannels* channels) {
  // Starts at a value that no test expects, so a get_Current that fails without writing shows up
  // as a mismatch.
  LONG current = -2;
  channels->get_Current(&current);
  return current;
}

// Checks, then pumps, for up to 30 seconds; the refresh needs the pumping to get on. It also
// returns true at once when no refresh is running, so it must be called after the choice or click
// that starts one. The unsigned subtraction stays right when the tick count wraps round.
bool WaitForRefresh(TfKivMultiView* view) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; CardRecorder::Pump(50))
    if (!view->Refreshing()) return true;
  return false;
}

class MultiView : public test::CardChannelsTest {
 protected:
  void SetUp() override {
    CardChannelsTest::SetUp();
    // Each insertion at index 0 pushes the earlier ones down, so the order ends as One at 0, Two
    // at 1 and Test at 2, with the two inputs after them. "news" differs from "News" only in case,
    // which the category tests rely on.
    Insert(channels_, 0, 471250000, L"Test", L"news");
    Insert(channels_, 0, test::kKivTwoHz, L"Two", L"Films");
    Insert(channels_, 0, test::kKivOneHz, L"One", L"News");
    ASSERT_EQ(channels_->put_Current(0), S_OK);
    ASSERT_EQ(card_.Record(folder_.File("multiview.mpg")), S_OK);
  }
  void TearDown() override {
    // The view goes before the base class takes down the channels it works with. When a test has
    // already seen the view close, the pointer is null and the delete does nothing.
    delete fKivMultiView;
    CardChannelsTest::TearDown();
  }
  // One entry per tile in tile order, with -1 for a picture that has no readable marker, so a
  // single comparison checks the count, the order and the pictures.
  std::vector<int> TileMarkers(TfKivMultiView* view) {
    std::vector<int> out;
    for (int i = 0; i < view->TileCount(); ++i) out.push_back(MarkerOfBitmap(view->GetTile(i)->Picture()));
    return out;
  }
  std::vector<std::string> TileHints(TfKivMultiView* view) {
    std::vector<std::string> out;
    for (int i = 0; i < view->TileCount(); ++i) out.push_back(view->GetTile(i)->Hint());
    return out;
  }
};

TEST_F(MultiView, TilesOfTheCategoryShowTheirStationsAndADoubleClickTunes) {
  const int one = CardRecorder::MarkerOf("KIV ONE"), two = CardRecorder::MarkerOf("KIV TWO"),
            test_card = CardRecorder::MarkerOf("TEST CARD");
  Host host(card_.recorder, channels_);
  host.selected = 0;
  OpenMultiView(&host, channels_);
  TfKivMultiView* view = fKivMultiView;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Caption(), "MULTICHANNEL VIEW");
  EXPECT_TRUE(host.mute_down) << "muted while open";
  EXPECT_FALSE(host.preview_shown);
  EXPECT_EQ(host.presets, std::vector<int>{0});

  // The categories once each, whatever their case, behind "All categories";
  // the current channel's category is chosen.
  ASSERT_EQ(view->cbChCategory->Count(), 3);
  EXPECT_EQ(view->cbChCategory->Item(0).text, "All categories");
  EXPECT_EQ(view->cbChCategory->Item(1).text, "Films");
  EXPECT_EQ(view->cbChCategory->Item(2).text, "News");
  EXPECT_EQ(view->cbChCategory->ItemIndex(), 2);
  ASSERT_TRUE(WaitForRefresh(view));
  EXPECT_EQ(TileHints(view), (std::vector<std::string>{"One"})) << "\"news\" is not \"News\"";
  EXPECT_EQ(TileMarkers(view), std::vector<int>{one});
  const TileSize size = view->CurrentTileSize();
  // The width is multiplied before the division, as in the expected code path: a width of 106
  // would give 106 * 576 / 720 = 84, rounded down.
  EXPECT_EQ(size.height, size.width * 576 / 720);
  EXPECT_EQ(view->GetTile(0)->Left(), kTileGap);

  // All categories: the stations and the two inputs, in list order.
  view->cbChCategory->SetItemIndex(0);
  ASSERT_TRUE(WaitForRefresh(view));
  const int composite = card::kMarkerComposite, svideo = card::kMarkerSVideo;
  EXPECT_EQ(TileMarkers(view), (std::vector<int>{one, two, test_card, composite, svideo}));
  // With four tiles to a row, index 4 is column 0 of row 1, so its top is one tile height and one
  // gap.
  EXPECT_EQ(view->GetTile(4)->Top(), size.height + kTileGap) << "the fifth tile starts the second row";
  EXPECT_GE(view->PanelImageHolder->Height(), (size.height + kTileGap) * 2);

  // Films: one tile; the four stale ones go.
  view->cbChCategory->SetItemIndex(1);
  ASSERT_TRUE(WaitForRefresh(view));
  EXPECT_EQ(TileHints(view), (std::vector<std::string>{"Two"}));
  EXPECT_EQ(TileMarkers(view), std::vector<int>{two});
  EXPECT_EQ(view->TileCount(), 1);
  EXPECT_EQ(view->GetTile(2), nullptr) << "none beyond the next";

  // No channel left in the category: every tile goes, the holder keeps the client's height.
  auto set_category = [&](LONG index, const wchar_t* category) {
    IChannel* c = nullptr;
    ASSERT_EQ(channels_->get_Item(index, &c), S_OK);
    BSTR b = SysAllocString(category);
    c->put_Category(b);
    SysFreeString(b);
    c->Release();
  };
  // Index 1 is Two, the only channel in Films, so the chosen category is now empty.
  set_category(1, L"Sports");
  view->sbRefresh->Click();
  ASSERT_TRUE(WaitForRefresh(view));
  EXPECT_EQ(view->TileCount(), 0);
  EXPECT_EQ(view->PanelImageHolder->Height(), view->ScrollBox->ClientRect().bottom);
  set_category(1, L"Films");
  view->sbRefresh->Click();
  ASSERT_TRUE(WaitForRefresh(view));
  ASSERT_EQ(view->TileCount(), 1);

  // A double click on it tunes KIV TWO and closes the view, which then
  // leaves the tuner there.
  SendMessageA(view->GetTile(0)->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  // The closing view is deleted while messages are pumped, so the loop watches the global pointer
  // and the local view must not be used from here on.
  for (int i = 0; i < 50 && fKivMultiView; ++i) CardRecorder::Pump(20);
  EXPECT_EQ(fKivMultiView, nullptr);
  EXPECT_EQ(Current(channels_), 1);
  // The list's index alone would not prove that the tuner moved, so the marker in the card's
  // picture is read as well.
  EXPECT_EQ(card_.MarkerAfterSwitch(two), two);
  EXPECT_EQ(host.current_shown, 1);
  EXPECT_TRUE(host.preview_shown);
  // The 0 came when the view opened, and the -1 was added by closing.
  EXPECT_EQ(host.presets, (std::vector<int>{0, -1}));
  EXPECT_FALSE(host.mute_down);
  // One click pressed the button on opening and one released it on closing.
  EXPECT_EQ(host.mute_clicks, 2);
}

TEST_F(MultiView, ClosingDuringARefreshWaitsAndReturnsToTheSelectedChannel) {
  Host host(card_.recorder, channels_);
  // The card itself starts on channel 0, so ending on 2 shows that the view went to the host's
  // selection and not back to where the tuner was.
  host.selected = 2;         // TEST CARD in the channel window
  host.mute_down = true;     // muted by the user before
  host.video_w = 0;          // no size reported yet: 4:3 tiles
  OpenMultiView(&host, channels_);
  TfKivMultiView* view = fKivMultiView;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(host.mute_clicks, 0) << "already muted";
  const TileSize size = view->CurrentTileSize();
  EXPECT_GT(size.width, 0);
  EXPECT_EQ(size.height, size.width * 3 / 4);
  view->cbChCategory->SetItemIndex(0);
  // All five channels are being refreshed, so after two grabs there is still work left and the
  // close falls in the middle of it.
  for (int i = 0; i < 100 && host.grabs < 2; ++i) CardRecorder::Pump(20);
  EXPECT_TRUE(view->Refreshing());
  // The refresh may still be running when Close returns; the view is gone only once the global
  // pointer is null.
  view->Close();
  for (int i = 0; i < 50 && fKivMultiView; ++i) CardRecorder::Pump(20);
  EXPECT_EQ(fKivMultiView, nullptr);
  EXPECT_EQ(Current(channels_), 2) << "back to the channel window's channel";
  EXPECT_EQ(card_.MarkerAfterSwitch(CardRecorder::MarkerOf("TEST CARD")), CardRecorder::MarkerOf("TEST CARD"));
  EXPECT_FALSE(host.mute_down) << "the user's muting is cleared too";
  EXPECT_TRUE(host.preview_shown);
}

TEST_F(MultiView, AChannelThatCannotBeTunedLeavesNoGap) {
  // The host and the view get the same wrapped list, so neither finds a way round the failing
  // channel.
  ListWithUntunable list(channels_, 1);  // KIV TWO
  Host host(card_.recorder, &list);
  OpenMultiView(&host, &list);
  TfKivMultiView* view = fKivMultiView;
  ASSERT_NE(view, nullptr);
  view->cbChCategory->SetItemIndex(0);
  ASSERT_TRUE(WaitForRefresh(view));
  // The tiles after the failed channel move up by one: Test takes the second place, which Two
  // would have had.
  EXPECT_EQ(TileHints(view), (std::vector<std::string>{"One", "Test", "Composite", "SVideo"}));
  EXPECT_EQ(TileMarkers(view), (std::vector<int>{CardRecorder::MarkerOf("KIV ONE"), CardRecorder::MarkerOf("TEST CARD"),
                                                card::kMarkerComposite, card::kMarkerSVideo}));
  // Deleted here and not left to TearDown, which runs after host and list have left the stack,
  // while the view still refers to them. The destructor clears the global pointer, so TearDown
  // does not delete it twice.
  delete view;
  EXPECT_EQ(fKivMultiView, nullptr);
}

}  // namespace
}  // namespace kiv::app
