// Channel lists: loading damaged files, keeping the current channel while
// the list changes, and scanning and tuning the test card's real tuner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "card_guids.h"
#include "card_in_graph.h"
#include "engine/comsupport/handle_table.h"
#include "engine/core/config_file.h"
#include "engine/media/controls/channel_list.h"
#include "engine/media/controls/inputs_manager.h"
#include "engine/media/controls/procamp_manager.h"
#include "message_log.h"
#include "reception.h"

namespace kiv::engine {
namespace {

// Deletes what an earlier run may have left under this name, so that a test sees just the keys it
// writes itself.
std::string TempIni(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string path = std::string(dir) + name;
  DeleteFileA(path.c_str());
  return path;
}

// A negative type leaves the Type key out altogether, which is a different case from storing
// kChannelNone. An empty caption is still written.
void PutChannel(ConfigFile& c, int index, int value, int type, const char* caption = "") {
  const std::string s = ChannelEntry::SectionName(index);
  c.PutInt(s, "Value", value, true);
  if (type >= 0) c.PutInt(s, "Type", type, true);
  c.PutString(s, "Caption", caption, true);
}

// The stored count is the largest 32-bit integer while four sections exist, so loading must not
// trust it for the number of entries. Sections 1 (no Type key) and 2 (kChannelNone) are dropped
// and the survivors renumbered: section 3 ends up as item 1 with index 1. Section 0 has an empty
// caption and gets a name built from its value and type.
TEST(ChannelList, LoadDropsTypelessEntriesAndIgnoresADamagedCount) {
  ConfigFile config(TempIni("kiv_channels_load.ini"));
  config.PutInt("channels", "count", 2147483647, true);
  PutChannel(config, 0, 5, kChannelCable);
  PutChannel(config, 1, 7, -1, "no type");
  PutChannel(config, 2, 9, kChannelNone);
  PutChannel(config, 3, 21, kChannelAntenna, "E21");
  ChannelList list;
  ASSERT_EQ(list.LoadSettings(&config), S_OK);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0)->GetName(), "Channel 5 (C)");
  EXPECT_EQ(list.Item(1)->GetName(), "E21");
  EXPECT_EQ(list.Item(1)->index, 1);
  EXPECT_NE(list.Item(0)->id, 0u);
  EXPECT_EQ(list.Activate(0), E_FAIL) << "a plain list has no card";
}

// A handle is the entry's address cut to 32 bits. It must resolve to the entry while the list
// holds it and to null once the list is cleared, so a caller with an old handle gets a failure
// instead of a dangling pointer. After Clear the test uses the handle alone and no longer follows
// the entry pointer.
TEST(ChannelList, EntriesAreLiveHandlesUntilDeleted) {
  ConfigFile config(TempIni("kiv_channels_handles.ini"));
  config.PutInt("channels", "count", 1, true);
  PutChannel(config, 0, 5, kChannelCable);
  ChannelList list;
  ASSERT_EQ(list.LoadSettings(&config), S_OK);
  ChannelEntry* entry = list.Item(0);
  uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry));
  EXPECT_EQ(LiveChannelEntry(handle), entry);
  EXPECT_EQ(ListOf(entry), &list);
  list.Clear();
  EXPECT_EQ(LiveChannelEntry(handle), nullptr);
}

// A tuner list without card, over input channels only, for the bookkeeping.
class ListOfThree : public ::testing::Test {
 protected:
  // Three entries a, b, c with the middle one current, so that a change on either side of it can
  // shift its index. The checks on the loaded state come first because the tests below count from
  // index 1.
  void SetUp() override {
    ConfigFile config(TempIni("kiv_channels_three.ini"));
    config.PutInt("channels", "count", 3, true);
    config.PutInt("channels", "LastUsed", 1, true);
    PutChannel(config, 0, 100000000, kChannelFrequency, "a");
    PutChannel(config, 1, 200000000, kChannelFrequency, "b");
    PutChannel(config, 2, 300000000, kChannelFrequency, "c");
    ASSERT_EQ(list_.LoadSettings(&config), S_OK);
    ASSERT_EQ(list_.GetCurrentIndex(), 1);
  }
  // Names the current entry, which tells whether the same channel is still current even when its
  // index has changed. Needs a valid current index, since -1 would be passed on to Item.
  std::string Current() { return list_.Item(list_.GetCurrentIndex())->GetName(); }
  TunerChannelList list_;
};

// The order and current index run: a b c (1); after Swap(0, 1) b a c (0); after Move(0, 2) a c b
// (2); after Delete(0) c b (1); after the insertion at 0 the new channel, c, b (2). The current
// entry is b throughout.
TEST_F(ListOfThree, CurrentFollowsItsEntry) {
  ASSERT_EQ(list_.Swap(0, 1), S_OK);
  EXPECT_EQ(Current(), "b");
  EXPECT_EQ(list_.Item(0)->index, 0);
  ASSERT_EQ(list_.Move(0, 2), S_OK);
  EXPECT_EQ(Current(), "b");
  EXPECT_EQ(list_.GetCurrentIndex(), 2);
  ASSERT_EQ(list_.Delete(0), S_OK);
  EXPECT_EQ(Current(), "b");
  EXPECT_EQ(list_.GetCurrentIndex(), 1);
  ASSERT_NE(list_.InsertNew(0, 5, kChannelCable), nullptr);
  EXPECT_EQ(Current(), "b");
  EXPECT_EQ(list_.Item(0)->GetName(), "Channel 5 (C)");
  // Each entry stores its own position, so every operation that shifts entries has to renumber
  // them.
  for (LONG i = 0; i < list_.Count(); ++i) EXPECT_EQ(list_.Item(i)->index, i);
}

TEST_F(ListOfThree, RefusesBadIndices) {
  // The pairs cover equal indices, a negative one and one just past the end of the three entries.
  // Equal indices are refused too, not accepted as a move that does nothing.
  for (auto [a, b] : {std::pair{0L, 0L}, {-1L, 1L}, {0L, 3L}}) {
    EXPECT_EQ(list_.Move(a, b), E_INVALIDARG);
    EXPECT_EQ(list_.Swap(a, b), E_INVALIDARG);
  }
  EXPECT_EQ(list_.Activate(3), E_INVALIDARG);
  EXPECT_EQ(list_.Activate(-1), E_INVALIDARG);
  // Unlike Move, Swap and Activate, Delete answers S_OK to an index past the end; the count and
  // the current entry show that nothing was removed.
  EXPECT_EQ(list_.Delete(3), S_OK);
  EXPECT_EQ(list_.Count(), 3);
  EXPECT_EQ(Current(), "b");
}

TEST_F(ListOfThree, SavesWhatItLoadedAndTheCountry) {
  ConfigFile out(TempIni("kiv_channels_saved.ini"));
  ASSERT_EQ(list_.SaveSettings(&out), S_OK);
  EXPECT_EQ(out.GetInt("channels", "count", 0), 3);
  EXPECT_EQ(out.GetInt("channels", "LastUsed", 0), 1);
  // No country was in the loaded file, and -1 is what gets written for that.
  EXPECT_EQ(out.GetInt("channels", "CountryCode", 0), -1);
  // Section names pad the index to three digits, so the third entry is found under channel002.
  EXPECT_EQ(out.GetString("channel002", "Caption", ""), "c");
  EXPECT_EQ(out.GetInt("channel002", "Value", 0), 300000000);
}

// The list on the test card, as the capture graph makes it.
class ChannelsOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    // The listener is attached before Init, so that messages sent during start-up reach the log as
    // well.
    inputs_.SetListener(&log_);
    ASSERT_EQ(inputs_.Init(card_.g.builder.get(), card_.capture.get()), S_OK);
    // Both managers are initialised before the list, whose Init takes pointers to them.
    ASSERT_EQ(procamp_.Init(card_.capture.get()), S_OK);
    list_.SetListener(&log_);
    ASSERT_EQ(list_.Init(card_.g.builder.get(), card_.capture.get(), &procamp_, &inputs_), S_OK);
    // The card's stations are on the German plan.
    ConfigFile config(TempIni("kiv_channels_card.ini"));
    config.PutInt("channels", "CountryCode", 49, true);
    ASSERT_EQ(list_.LoadSettings(&config), S_OK);
  }
  // Asks the tuner on the card for its frequency instead of the list, so a test can compare what
  // was requested with what the hardware was really set to.
  LONG Frequency() {
    KSPROPERTY_TUNER_STATUS_S s;
    EXPECT_EQ(card_.Status(&s), S_OK);
    return static_cast<LONG>(s.CurrentFrequency);
  }
  cardtest::CardInGraph card_;
  testing::MessageLog log_;
  InputsManager inputs_;
  ProcAmpManager procamp_;
  TunerChannelList list_;
};

// The file holds no channels, so both entries come from the card's inputs. An entry's value is the
// video input index, not its place in the list: Composite is item 0 with value 1. Input 0, the
// tuner, gets no entry of its own. Input channels cannot be deleted, and the refusal leaves the
// count alone.
TEST_F(ChannelsOnCard, InputChannelsComeFirstAndTheTunerHasNone) {
  ASSERT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.Item(0)->GetName(), "Composite");
  EXPECT_EQ(list_.Item(0)->value, 1);
  EXPECT_EQ(list_.Item(1)->GetName(), "SVideo");
  EXPECT_EQ(list_.Item(1)->type, kChannelInput);
  EXPECT_EQ(list_.Delete(0), E_FAIL);
  EXPECT_EQ(list_.Count(), 2);
  EXPECT_EQ(list_.country_code(), 49);
  EXPECT_EQ(list_.settling_ms(), 150u);
  EXPECT_TRUE(log_.Has(kMessageInfo, "TVTuner current country code is 49"));
}

TEST_F(ChannelsOnCard, FrequencyScanFindsTheStationOnItsCarrier) {
  // Bounds for a frequency scan are given in MHz, while progress and the found value are in Hz:
  // 170 is reported as 170000000.
  ASSERT_EQ(list_.Scan(kChannelFrequency, 170, 180, 1), S_OK);
  ASSERT_EQ(list_.Count(), 3);
  EXPECT_EQ(list_.Item(0)->GetName(), "Composite");
  ChannelEntry* found = list_.Item(2);
  EXPECT_EQ(found->type, kChannelFrequency);
  // The scan may settle slightly beside the carrier, so up to 100 kHz either way of 175.25 MHz is
  // accepted.
  EXPECT_LE(labs(found->value - 175250000L), 100000L) << found->value;
  // After a scan no channel is current; one has to be activated before the list counts as tuned to
  // anything.
  EXPECT_EQ(list_.GetCurrentIndex(), -1);
  ASSERT_GE(log_.progress.size(), 3u);
  EXPECT_EQ(log_.progress.front(), 170000000);
  EXPECT_EQ(log_.progress.back(), 180000000);

  // Tuning it puts the tuner on the carrier with the picture locked.
  ASSERT_EQ(list_.ActivateWait(2), S_OK);
  EXPECT_EQ(list_.GetCurrentIndex(), 2);
  // The list has not changed since the scan, so the entry pointer taken above is still good.
  EXPECT_EQ(Frequency(), found->value);
  EXPECT_TRUE(procamp_.IsHorizontallyLocked());
  ASSERT_EQ(list_.Activate(0), S_OK);
  // Activating item 0 switches the card to input 1, the value of Composite.
  EXPECT_EQ(inputs_.GetCurrentVideoInputIndex(), 1);
}

TEST_F(ChannelsOnCard, CancelledScanKeepsWhatItFound) {
  // Progress starts at 170 MHz and comes every 500 kHz: the tenth answer
  // falls after the station at 175.25 MHz.
  log_.cancel_after = 14;
  EXPECT_EQ(list_.Scan(kChannelFrequency, 170, 210, 1), E_ABORT);
  ASSERT_EQ(list_.Count(), 3);
  EXPECT_LE(labs(list_.Item(2)->value - 175250000L), 100000L);
  // From 170 to 210 MHz in 500 kHz steps an uncancelled scan would take about 80 steps, so fewer
  // than 20 reports show that it stopped early.
  EXPECT_LT(log_.progress.size(), 20u);
}

// For antenna channels the bounds are channel numbers, not MHz. Two stations, 5 and 9, are added
// after the two input channels, giving a count of four.
TEST_F(ChannelsOnCard, AutoTuneScanFindsAntennaChannels) {
  ASSERT_EQ(list_.Scan(kChannelAntenna, 2, 12, 0), S_OK);
  ASSERT_EQ(list_.Count(), 4);
  EXPECT_EQ(list_.Item(2)->GetName(), "Channel 5 (A)");
  EXPECT_EQ(list_.Item(3)->value, 9);
  ASSERT_EQ(list_.Activate(2), S_OK);
  // A tuned channel needs the tuner input, index 0, whereas Composite needed 1.
  EXPECT_EQ(inputs_.GetCurrentVideoInputIndex(), 0);
  EXPECT_LE(labs(Frequency() - 175250000L), static_cast<long>(card::kLockedHz));
  LONG min = 0, max = 0;
  EXPECT_EQ(list_.GetMinMax(TunerInputAntenna, &min, &max), S_OK);
  EXPECT_EQ(min, 2);
  EXPECT_EQ(max, 69);
}

}  // namespace
}  // namespace kiv::engine

namespace kiv::engine {
namespace {

// A tuner property set whose status the test chooses: a PLL that never
// settles, or a status that cannot be read.
class StuckTuner : public IKsPropertySet {
 public:
  // Answers for IUnknown and its own interface and sets the pointer to null on refusal, as COM
  // requires.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IKsPropertySet)) return *ppv = nullptr, E_NOINTERFACE;
    *ppv = this;
    return S_OK;
  }
  // The object lives on the test's stack, so the counts are constants and Release deletes nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Ignores the property id and takes any data as a frequency, so the code under test must set
  // nothing else through it. Counting the calls lets a test put a bound on the retuning.
  STDMETHODIMP Set(REFGUID, DWORD, void*, DWORD, void* data, DWORD) override {
    frequency = static_cast<KSPROPERTY_TUNER_FREQUENCY_S*>(data)->Frequency;
    ++tunings;
    return S_OK;
  }
  STDMETHODIMP Get(REFGUID, DWORD, void*, DWORD, void* data, DWORD, DWORD* got) override {
    ++reads;
    // Failed reads are counted as well, so with every_second_read_fails the first read succeeds,
    // the second fails, the third succeeds and so on. The output is left untouched on failure.
    if (!status_ok || (every_second_read_fails && reads % 2 == 0) || (read_limit >= 0 && reads > read_limit))
      return E_FAIL;
    auto* s = static_cast<KSPROPERTY_TUNER_STATUS_S*>(data);
    s->CurrentFrequency = frequency;
    // The status field is unsigned, so a negative offset travels as its bit pattern: -2 is stored
    // as 4294967294 and has to be read back as signed.
    s->PLLOffset = static_cast<ULONG>(pll);
    *got = sizeof *s;
    return S_OK;
  }
  STDMETHODIMP QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }
  ULONG frequency = 0;
  int tunings = 0;
  LONG pll = 0;
  bool status_ok = true;
  bool every_second_read_fails = false;
  int read_limit = -1;  // reads after it fail too (-1: none)
  int reads = 0;
};

// An analog video decoder that always has horizontal lock.
class LockedDecoder : public IAMAnalogVideoDecoder {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IAMAnalogVideoDecoder))
      return *ppv = nullptr, E_NOINTERFACE;
    *ppv = this;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // The comma expression stores the result first and then yields S_OK as the return value.
  STDMETHODIMP get_AvailableTVFormats(LONG* formats) override { return *formats = AnalogVideo_PAL_B, S_OK; }
  STDMETHODIMP put_TVFormat(LONG) override { return S_OK; }
  STDMETHODIMP get_TVFormat(LONG* format) override { return *format = AnalogVideo_PAL_B, S_OK; }
  // Reporting lock at any frequency makes every step of a scan look like a picture, which leaves
  // the PLL status to decide.
  STDMETHODIMP get_HorizontalLocked(LONG* locked) override { return *locked = 1, S_OK; }
  STDMETHODIMP put_VCRHorizontalLocking(LONG) override { return S_OK; }
  STDMETHODIMP get_VCRHorizontalLocking(LONG* v) override { return *v = 0, S_OK; }
  STDMETHODIMP get_NumberOfLines(LONG* lines) override { return *lines = 625, S_OK; }
  STDMETHODIMP put_OutputEnable(LONG) override { return S_OK; }
  STDMETHODIMP get_OutputEnable(LONG* v) override { return *v = 1, S_OK; }
};

// An offset that stays at 2 or -2 keeps asking for a correction in the same direction, and a
// failing status gives no guidance at all. In each case fine tuning must end by itself, within 4
// MHz of the start and in fewer than 100 tunings, and still enter one channel.
TEST(TunerChannelList, FineTuneEndsWhenThePllNeverSettles) {
  const struct {
    const char* label;
    LONG pll;
    bool status_ok;
  } cases[] = {{"always far above", 2, true}, {"always far below", -2, true}, {"no status", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StuckTuner props;
    props.pll = c.pll;
    props.status_ok = c.status_ok;
    TunerChannelList list;
    list.SetTuner(nullptr, &props, 0);
    const LONG start = 200000000;
    list.FineTune(start);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0)->type, kChannelFrequency);
    EXPECT_LE(labs(list.Item(0)->value - start), 4000000L);
    EXPECT_LT(props.tunings, 100);
    // Without a readable status the tuner's frequency is reported as -1, a value a caller must not
    // tune from.
    EXPECT_EQ(list.GetTunerFrequency(), c.status_ok ? static_cast<LONG>(props.frequency) : -1);
    list.SetTuner(nullptr, nullptr, 0);
  }
}

// A locked picture whose PLL says "far below" while the tuner's frequency
// cannot be read: the scan keeps its own frequency and goes on, never back
// to the tuner's -1.
TEST(TunerChannelList, FrequencyScanKeepsItsPlaceWhenTheTunerCannotSay) {
  StuckTuner props;
  props.pll = -2;
  props.every_second_read_fails = true;
  props.read_limit = 100;  // a scan that went back would end after all, long after its six steps
  LockedDecoder decoder;
  ProcAmpManager procamp;
  // With a null proc amp the process-wide picture ranges are left alone; the scan needs just the
  // lock signal from this manager.
  ASSERT_EQ(procamp.SetInterfaces(nullptr, &decoder), S_OK);
  InputsManager inputs;
  TunerChannelList list;
  ASSERT_EQ(list.Init(nullptr, nullptr, &procamp, &inputs), S_OK);
  list.SetTuner(nullptr, &props, 0);
  // The span of 3 MHz divided by 500 kHz gives the six tunings expected below, so one end of the
  // range is not tuned.
  const LONG begin = 170000000, end = 173000000;
  ASSERT_EQ(list.ScanFrequencies(begin, end), S_OK);
  EXPECT_EQ(props.tunings, 6) << "one tuning per 500 kHz step";
  EXPECT_GE(props.frequency, ULONG(begin));
  // Horizontal lock alone does not enter a channel: the PLL still says far below at each step.
  EXPECT_EQ(list.Count(), 0);
  list.SetTuner(nullptr, nullptr, 0);
  procamp.SetInterfaces(nullptr, nullptr);
}

}  // namespace
}  // namespace kiv::engine
