// The inputs manager on the test card's crossbar: the pins it lists, routing
// with the related audio, muting, and a graph without crossbar.
#include <gtest/gtest.h>

#include "card_guids.h"
#include "card_in_graph.h"
#include "engine/media/controls/inputs_manager.h"
#include "message_log.h"

namespace kiv::engine {
namespace {

// Output pin numbers on the card's crossbar, as Route and get_IsRoutedTo take them.
constexpr LONG kVideoOut = 0, kAudioOut = 1;

// The listener is set before Init because the first test looks for messages that Init sends.
// Members are destroyed in reverse order, so inputs_ goes while the log and the card still exist.
class InputsOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(card_.Open(card::kFirstCard.path), S_OK);
    inputs_.SetListener(&log_);
    ASSERT_EQ(inputs_.Init(card_.g.builder.get(), card_.capture.get()), S_OK);
  }
  // Starts at -2, since -1 is a real answer (nothing routed) and an output the call left untouched
  // must not look like it.
  LONG RoutedTo(LONG out) {
    LONG in = -2;
    EXPECT_EQ(card_.crossbar->get_IsRoutedTo(out, &in), S_OK);
    return in;
  }
  cardtest::CardInGraph card_;
  testing::MessageLog log_;
  InputsManager inputs_;
};

TEST_F(InputsOnCard, ListsTheVideoInputsByConnector) {
  EXPECT_TRUE(log_.Has(kMessageInfo, "Look for Crossbars..."));
  EXPECT_TRUE(log_.Has(kMessageInfo, "The Crossbar found"));
  EXPECT_FALSE(log_.Has(kMessageInfo, "The Second Crossbar found"));
  ASSERT_EQ(inputs_.VideoInputCount(), 3);
  const char* names[] = {"Tuner", "Composite", "SVideo"};
  // Input pins that carry the sound: the tuner has pin 3 to itself, while Composite and SVideo
  // share the line input, pin 4.
  const LONG related[] = {3, 4, 4};
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(inputs_.VideoInput(i)->GetName(), names[i]);
    EXPECT_EQ(inputs_.VideoInput(i)->index, i);
    EXPECT_EQ(inputs_.VideoInput(i)->related, related[i]);
  }
  EXPECT_EQ(inputs_.VideoInput(3), nullptr);
  EXPECT_EQ(inputs_.VideoInput(-1), nullptr);
}

TEST_F(InputsOnCard, RoutesVideoWithItsAudioUnlessMuted) {
  EXPECT_TRUE(inputs_.mute());
  ASSERT_EQ(inputs_.RouteVideoInputByIndex(1), S_OK);
  EXPECT_EQ(RoutedTo(kVideoOut), 1);
  EXPECT_EQ(RoutedTo(kAudioOut), -1) << "muted: no audio input";
  EXPECT_EQ(inputs_.GetCurrentVideoInputIndex(), 1);

  // Unmuting routes the sound that belongs to the current video input: input 1 has related pin 4.
  ASSERT_EQ(inputs_.SetMute(false), S_OK);
  EXPECT_EQ(RoutedTo(kAudioOut), 4) << "line input of the composite";
  ASSERT_EQ(inputs_.RouteVideoInputByIndex(0), S_OK);
  EXPECT_EQ(RoutedTo(kVideoOut), 0);
  EXPECT_EQ(RoutedTo(kAudioOut), 3) << "tuner audio";

  // The input already routed changes nothing, also not the audio.
  ASSERT_EQ(card_.crossbar->Route(kAudioOut, 4), S_OK);
  // The audio was just put on pin 4 directly at the crossbar. A full reroute of input 0 would
  // bring it back to pin 3, so a 4 afterwards shows that the manager left early.
  ASSERT_EQ(inputs_.RouteVideoInputByIndex(0), S_OK);
  EXPECT_EQ(RoutedTo(kAudioOut), 4);

  // The same mute again touches no crossbar.
  EXPECT_EQ(inputs_.SetMute(false), S_OK);
  EXPECT_EQ(RoutedTo(kAudioOut), 4);
  ASSERT_EQ(inputs_.SetMute(true), S_OK);
  EXPECT_EQ(RoutedTo(kAudioOut), -1);

  for (LONG bad : {-1L, 3L}) EXPECT_EQ(inputs_.RouteVideoInputByIndex(bad), E_FAIL);
  EXPECT_EQ(inputs_.RouteVideoInput(nullptr), E_POINTER);
}

TEST(InputsManager, GraphWithoutCrossbarListsNothing) {
  cardtest::Graph g;
  ASSERT_EQ(g.Create(), S_OK);
  cardtest::Ref<IBaseFilter> renderer;
  ASSERT_EQ(g.Add(CLSID_NullRenderer, L"Null", &renderer), S_OK);
  testing::MessageLog log;
  InputsManager inputs;
  inputs.SetListener(&log);
  EXPECT_TRUE(FAILED(inputs.Init(g.builder.get(), renderer.get())));
  EXPECT_TRUE(log.Has(kMessageWarning, "There is not any crossbars found"));
  EXPECT_EQ(inputs.VideoInputCount(), 0);
  EXPECT_EQ(inputs.GetCurrentVideoInputIndex(), -1);
  EXPECT_EQ(inputs.RouteVideoInputByIndex(0), E_FAIL);
  // With an empty list every index fails with E_FAIL before a crossbar is needed. A pin made by
  // hand gets past that check and so reaches the E_NOINTERFACE answer.
  CrossbarPin pin(0, PhysConn_Video_Composite, 1);
  EXPECT_EQ(inputs.RouteVideoInput(&pin), E_NOINTERFACE);
}

TEST(InputsManager, ConnectorNames) {
  // Two types share the name Tuner, 1 and 4096. The values 0 and 16 lie just outside the run from
  // 1 to 15 and must get the fallback name.
  const struct {
    LONG type;
    const char* name;
  } cases[] = {{1, "Tuner"}, {4096, "Tuner"}, {3, "SVideo"}, {4101, "SCSI"}, {4105, "AudioDecoder"},
               {15, "Black"}, {16, "Unknown connector"}, {0, "Unknown connector"}};
  for (const auto& c : cases) EXPECT_STREQ(ConnectorName(c.type), c.name) << c.type;
}

}  // namespace
}  // namespace kiv::engine
