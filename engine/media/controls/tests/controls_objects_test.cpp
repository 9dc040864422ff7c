// The COM faces of the card's controls as a client sees them: without
// managers, over the test card's managers, and a channel whose entry is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "card_guids.h"
#include "card_in_graph.h"
#include "engine/core/config_file.h"
#include "engine/media/controls/controls_objects.h"
#include "engine/comsupport/testing/event_sinks.h"

namespace kiv::engine {
namespace {

// A value no call here is expected to return, so a result that was never written stands out.
constexpr LONG kSentinel = 0x5a5a5a5a;

// Owns one COM reference, received by passing &ref.p as the output argument, and releases it at
// the end of the scope. Reset clears the pointer, so the destructor does nothing after an explicit
// Reset.
template <class I>
struct Ref {
  I* p = nullptr;
  ~Ref() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  I* operator->() const { return p; }
};

// Stands in for the recorder that hands out the managers. A null field means that manager is
// absent, and because the getters read the fields on each call, a test can fill them in after
// construction.
struct Owner : ControlsOwner {
  InputsManager* GetInputsManager() override { return inputs; }
  ProcAmpManager* GetProcAmpManager() override { return procamp; }
  TunerChannelList* GetChannelList() override { return list; }
  InputsManager* inputs = nullptr;
  ProcAmpManager* procamp = nullptr;
  TunerChannelList* list = nullptr;
};

class ProgressSink : public kiv::test::CommonEventSink {
 public:
  STDMETHODIMP OnProgressBegin(LONG, LONG, LONG) override {
    ++begins;
    return S_OK;
  }
  STDMETHODIMP OnProgress(LONG position) override {
    // The position is stored before the comparison, so cancel_after = 3 refuses the third report
    // and exactly three positions remain.
    positions.push_back(position);
    return positions.size() >= cancel_after ? E_ABORT : S_OK;
  }
  STDMETHODIMP OnProgressEnd() override {
    ++ends;
    return S_OK;
  }
  int begins = 0, ends = 0;
  std::vector<LONG> positions;
  // The largest size_t, which the number of positions does not reach, so by default a scan is not
  // cancelled.
  size_t cancel_after = static_cast<size_t>(-1);
};

// Each object is created over an owner whose managers are all null. Creation must succeed, and the
// calls then fail or give a defined empty answer instead of following a null pointer.
TEST(ControlsObjects, WithoutManagers) {
  Owner none;
  Ref<IInputs> inputs;
  ASSERT_EQ(NewInputs(&none, &inputs.p), S_OK);
  LONG v = kSentinel;
  EXPECT_EQ(inputs->get_Mute(&v), E_FAIL);
  EXPECT_EQ(inputs->put_Mute(0), E_FAIL);
  // Current, Count and Caption write what a caller may free or trust.
  EXPECT_EQ(inputs->get_Current(&v), S_OK);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(inputs->get_Count(&v), S_OK);
  EXPECT_EQ(v, 0);
  // Starts as a non-null pointer that must not be used, so the null seen afterwards proves that
  // the call wrote it. A caller may then pass the result to SysFreeString without harm.
  BSTR caption = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(inputs->get_Caption(0, &caption), S_OK);
  EXPECT_EQ(caption, nullptr);
  // A null output pointer is told apart from a missing manager: E_POINTER here, although the same
  // call with a valid pointer succeeds.
  EXPECT_EQ(inputs->get_Current(nullptr), E_POINTER);

  Ref<IVideoControls> video;
  ASSERT_EQ(NewVideoControls(&none, &video.p), S_OK);
  EXPECT_EQ(video->get_Property(vcpBrightness, &v), E_FAIL);
  EXPECT_EQ(video->get_Property(vcpBrightness, nullptr), E_POINTER);
  EXPECT_EQ(video->put_Property(vcpBrightness, 1), E_FAIL);
  EXPECT_EQ(video->SetDefault(vcpBrightness), E_FAIL);
  EXPECT_EQ(video->GetRange(vcpBrightness, &v, &v, &v), E_FAIL);
  EXPECT_EQ(video->get_TvStandard(&v), E_FAIL);
  EXPECT_EQ(video->get_AvailableTvStandards(&v), S_OK);
  // Without a manager the mask of standards is -1, every bit set, so no standard is ruled out.
  EXPECT_EQ(v, -1);
  // With no manager to take it, the standard becomes the process-wide default. Reading it through
  // the object still fails, as the call above shows.
  EXPECT_EQ(video->put_TvStandard(AnalogVideo_NTSC_M), S_OK);
  EXPECT_EQ(DefaultTvStandard(), AnalogVideo_NTSC_M);
  // The default is a global that outlives this test, so it is put back to 0 for the ones that
  // follow.
  SetDefaultTvStandard(0);

  Ref<IChannels> channels;
  ASSERT_EQ(NewChannels(&none, &channels.p), S_OK);
  Ref<IChannel> channel;
  EXPECT_EQ(channels->get_Count(&v), E_FAIL);
  EXPECT_EQ(channels->get_Item(0, &channel.p), E_FAIL);
  EXPECT_EQ(channels->Scan(2, 170, 180, 1), E_FAIL);
  EXPECT_EQ(channels->ActivateNext(), E_FAIL);
  EXPECT_EQ(channels->InsertNew(0, 1, 1, &channel.p), E_FAIL);

  // A ChannelsList a client made has no list.
  Ref<IChannelsList> stored;
  ASSERT_EQ(NewChannelsList(nullptr, &stored.p), S_OK);
  EXPECT_EQ(stored->get_Count(&v), E_FAIL);
  EXPECT_EQ(stored->get_Item(0, &channel.p), E_FAIL);
}

// A channel object may outlive the list entry it refers to. The test takes one for the second
// entry, uses it, deletes the entry through the list object and then expects E_FAIL from the calls
// on it.
TEST(ControlsObjects, ChannelOfADeletedEntryFails) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  ConfigFile config(std::string(dir) + "kiv_channel_object.ini");
  config.PutInt("channels", "count", 2, true);
  for (int i = 0; i < 2; ++i) {
    config.PutInt(ChannelEntry::SectionName(i), "Type", kChannelCable, true);
    // The values are 5 and 6, so the uncaptioned item 1 is named Channel 6 (C).
    config.PutInt(ChannelEntry::SectionName(i), "Value", 5 + i, true);
  }
  TunerChannelList list;
  ASSERT_EQ(list.LoadSettings(&config), S_OK);
  Owner owner;
  owner.list = &list;
  Ref<IChannels> channels;
  ASSERT_EQ(NewChannels(&owner, &channels.p), S_OK);

  Ref<IChannel> channel;
  ASSERT_EQ(channels->get_Item(1, &channel.p), S_OK);
  BSTR caption = nullptr;
  ASSERT_EQ(channel->get_Caption(&caption), S_OK);
  EXPECT_STREQ(caption, L"Channel 6 (C)");
  // The caption is handed over as a new string that the caller has to free.
  SysFreeString(caption);
  BSTR name = SysAllocString(L"Sport");
  EXPECT_EQ(channel->put_Caption(name), S_OK);
  EXPECT_EQ(channel->put_Category(name), S_OK);
  // Freed before the entry is examined, so the checks below also show that the entry holds its own
  // copy of the text.
  SysFreeString(name);
  EXPECT_EQ(list.Item(1)->GetName(), "Sport");
  EXPECT_EQ(list.Item(1)->category, "Sport");
  LONG v = kSentinel;
  EXPECT_EQ(channel->get_Handle(&v), S_OK);
  // The handle a client sees is the entry's address cut to 32 bits, the same form that
  // LiveChannelEntry accepts.
  EXPECT_EQ(v, static_cast<LONG>(reinterpret_cast<uintptr_t>(list.Item(1))));

  // One below the first index and one past the last of the two entries; the output must stay null
  // so that nothing is released by mistake.
  for (LONG bad : {-1L, 2L}) {
    Ref<IChannel> none;
    EXPECT_EQ(channels->get_Item(bad, &none.p), E_INVALIDARG);
    EXPECT_EQ(none.p, nullptr);
  }
  EXPECT_EQ(channels->put_Current(2), E_INVALIDARG);

  // The channel object is still held here, so what follows exercises an object whose entry is
  // gone.
  ASSERT_EQ(channels->Delete(1), S_OK);
  caption = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(channel->get_Caption(&caption), E_FAIL);
  // The caption is set to null even though the call fails, so a client that frees it without
  // checking the result does no harm.
  EXPECT_EQ(caption, nullptr);
  EXPECT_EQ(channel->get_Value(&v), E_FAIL);
  EXPECT_EQ(channel->put_Value(1), E_FAIL);
  EXPECT_EQ(channel->get_Type(&v), E_FAIL);
  EXPECT_EQ(channel->get_Handle(&v), E_FAIL);
  EXPECT_EQ(channel->Activate(), E_FAIL);

  // With one channel left there is nothing to step to.
  EXPECT_EQ(channels->ActivateNext(), E_FAIL);
  EXPECT_EQ(channels->ActivatePrevious(), E_FAIL);
  Ref<IChannel> added;
  // An index equal to the count appends: one entry is left, so position 1 is the end. Position 3
  // is refused below because the count is then 2.
  EXPECT_EQ(channels->InsertNew(1, 9, kChannelCable, &added.p), S_OK);
  EXPECT_EQ(channels->InsertNew(3, 9, kChannelCable, &added.p), E_INVALIDARG);
  // Without a place to return the new channel the call fails before anything is kept; the count of
  // 2 is the one survivor plus the one successful insertion.
  EXPECT_EQ(channels->InsertNew(0, 9, kChannelCable, nullptr), E_FAIL);
  EXPECT_EQ(channels->get_Count(&v), S_OK);
  EXPECT_EQ(v, 2);
}

// The objects over the card's managers, as the recorder hands them out.
class ObjectsOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    ASSERT_EQ(inputs_.Init(card_.g.builder.get(), card_.capture.get()), S_OK);
    ASSERT_EQ(procamp_.Init(card_.capture.get()), S_OK);
    ASSERT_EQ(list_.Init(card_.g.builder.get(), card_.capture.get(), &procamp_, &inputs_), S_OK);
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    ConfigFile config(std::string(dir) + "kiv_objects_card.ini");
    config.PutInt("channels", "CountryCode", 49, true);
    ASSERT_EQ(list_.LoadSettings(&config), S_OK);
    // The owner receives the managers after they are initialised, so objects made from it in a
    // test find them ready.
    owner_.inputs = &inputs_;
    owner_.procamp = &procamp_;
    owner_.list = &list_;
  }
  LONG Frequency() {
    KSPROPERTY_TUNER_STATUS_S s;
    EXPECT_EQ(card_.Status(&s), S_OK);
    return static_cast<LONG>(s.CurrentFrequency);
  }
  cardtest::CardInGraph card_;
  InputsManager inputs_;
  ProcAmpManager procamp_;
  TunerChannelList list_;
  Owner owner_;
};

TEST_F(ObjectsOnCard, ScanReportsToSinksAndChannelsStep) {
  Ref<IChannels> channels;
  ASSERT_EQ(NewChannels(&owner_, &channels.p), S_OK);
  Ref<IConnectionPointContainer> points;
  // Events arrive through standard COM connection points: the container gives the point for the
  // common events interface, and Advise returns the cookie needed to disconnect.
  ASSERT_EQ(channels->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points.p)), S_OK);
  Ref<IConnectionPoint> common;
  ASSERT_EQ(points->FindConnectionPoint(IID__ICommonEvents, &common.p), S_OK);
  ProgressSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(common->Advise(&sink, &cookie), S_OK);

  ASSERT_EQ(channels->Scan(2, 170, 180, 1), S_OK);
  EXPECT_GE(sink.begins, 1);
  EXPECT_EQ(sink.ends, 1);
  // Going from 170 to 180 MHz in 500 kHz steps takes about 20 reports, so ten is a loose lower
  // bound.
  EXPECT_GE(sink.positions.size(), 10u);
  LONG count = 0;
  ASSERT_EQ(channels->get_Count(&count), S_OK);
  // Two input channels and the one station found in the range.
  ASSERT_EQ(count, 3);
  Ref<IChannel> first;
  ASSERT_EQ(channels->get_Item(0, &first.p), S_OK);
  BSTR caption = nullptr;
  ASSERT_EQ(first->get_Caption(&caption), S_OK);
  EXPECT_STREQ(caption, L"Composite");
  SysFreeString(caption);

  // Stepping wraps round: from none to 0, past the last back to 0.
  LONG current = kSentinel;
  ASSERT_EQ(channels->ActivateNext(), S_OK);
  ASSERT_EQ(channels->get_Current(&current), S_OK);
  EXPECT_EQ(current, 0);
  ASSERT_EQ(channels->ActivatePrevious(), S_OK);
  ASSERT_EQ(channels->get_Current(&current), S_OK);
  // Going back from 0 wraps to the last entry, the station, so the tuner must now be near 175.25
  // MHz.
  EXPECT_EQ(current, 2);
  EXPECT_LE(labs(Frequency() - 175250000L), 100000L);
  ASSERT_EQ(channels->ActivateNext(), S_OK);
  ASSERT_EQ(channels->get_Current(&current), S_OK);
  EXPECT_EQ(current, 0);
  // The wrap to item 0 also switches the card from the tuner to the Composite input.
  EXPECT_EQ(inputs_.GetCurrentVideoInputIndex(), 1);

  // A failing answer cancels; what was found stays.
  sink.cancel_after = 3;
  // The sink compares the total number of stored positions, so those of the first scan would
  // cancel the second at its first report.
  sink.positions.clear();
  // The object answers S_OK to a cancelled scan, although the list's own Scan returns E_ABORT in
  // that case.
  ASSERT_EQ(channels->Scan(2, 170, 210, 0), S_OK);
  EXPECT_EQ(sink.positions.size(), 3u);
  ASSERT_EQ(channels->get_Count(&count), S_OK);
  // Three reports reach no further than about 171 MHz, short of the station, so the third channel
  // is the one kept from the first scan.
  EXPECT_EQ(count, 3);
  LONG min = 0, max = 0;
  EXPECT_EQ(channels->GetMinMax(TunerInputAntenna, &min, &max), S_OK);
  EXPECT_EQ(max, 69);
  // The sink is a local declared after the channels object and is therefore destroyed before it;
  // the connection has to be dropped while the sink still exists.
  common->Unadvise(cookie);
}

TEST_F(ObjectsOnCard, InputsMuteAndVideoControls) {
  Ref<IInputs> inputs;
  ASSERT_EQ(NewInputs(&owner_, &inputs.p), S_OK);
  LONG v = kSentinel;
  ASSERT_EQ(inputs->get_Mute(&v), S_OK);
  // The card starts out muted, with no earlier call asking for it.
  EXPECT_EQ(v, 1);
  // The video input is chosen while still muted; unmuting then has to route the audio that belongs
  // to that input.
  ASSERT_EQ(inputs_.RouteVideoInputByIndex(1), S_OK);
  ASSERT_EQ(inputs->put_Mute(0), S_OK);
  LONG audio = kSentinel;
  // Output pin 1 of the crossbar carries the audio. Input pin 4 feeds it when sound is on, and -1
  // means that nothing is routed to it.
  ASSERT_EQ(card_.crossbar->get_IsRoutedTo(1, &audio), S_OK);
  EXPECT_EQ(audio, 4);
  ASSERT_EQ(inputs->put_Mute(1), S_OK);
  ASSERT_EQ(card_.crossbar->get_IsRoutedTo(1, &audio), S_OK);
  EXPECT_EQ(audio, -1);

  Ref<IVideoControls> video;
  ASSERT_EQ(NewVideoControls(&owner_, &video.p), S_OK);
  ASSERT_EQ(video->put_Property(vcpBrightness, 80), S_OK);
  LONG device = 0, flags = 0;
  ASSERT_EQ(card_.procamp->Get(VideoProcAmp_Brightness, &device, &flags), S_OK);
  // Over a device range of 0 to 255, 80 on the scale is 255 * 80 / 100 = 204. The value is read
  // straight from the card's interface, bypassing the manager.
  EXPECT_EQ(device, 204);
  ASSERT_EQ(video->get_Property(vcpBrightness, &v), S_OK);
  EXPECT_EQ(v, 80);
  LONG min = kSentinel, max = kSentinel, step = kSentinel;
  ASSERT_EQ(video->GetRange(vcpContrast, &min, &max, &step), S_OK);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  EXPECT_EQ(step, 1);
  // Sharpness is not among the four properties kept on the scale, so its range comes back as zeros
  // with S_OK instead of an error. The null shows that a client may leave out a result it does not
  // want.
  ASSERT_EQ(video->GetRange(vcpSharpness, &min, nullptr, &step), S_OK);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(step, 0);
  ASSERT_EQ(video->put_TvStandard(AnalogVideo_NTSC_M), S_OK);
  ASSERT_EQ(video->get_TvStandard(&v), S_OK);
  EXPECT_EQ(v, AnalogVideo_NTSC_M);
  ASSERT_EQ(video->get_AvailableTvStandards(&v), S_OK);
  // The available standards form a bit mask, so a single one is tested with & and not by equality.
  EXPECT_NE(v & AnalogVideo_PAL_B, 0);
  ASSERT_EQ(video->put_TvStandard(AnalogVideo_PAL_B), S_OK);
}

}  // namespace
}  // namespace kiv::engine
