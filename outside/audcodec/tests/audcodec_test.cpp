// Audcodec through its C entries: streams decoded by ffmpeg/ffprobe with a
// measured SNR, time stamps, settings checks and bad input.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "audcodec_api.h"
#include "audio_fixture.h"
#include "codectest.h"

namespace kiv::test {
namespace {

// Shared by all tests of the program and only ever appended to, so a test clears it before the
// calls whose messages it checks.
std::vector<std::string> g_messages;
void CaptureErr(const char* format, ...) {
  char text[512];
  va_list a;
  va_start(a, format);
  // Cuts a longer message to 511 characters and still ends it with a null.
  vsnprintf(text, sizeof text, format, a);
  va_end(a);
  g_messages.push_back(text);
}
// Plays the host's part: it knows the one name err_printf and answers null for others.
void* TestCallback(const char* name) {
  if (std::strcmp(name, "err_printf") == 0) return reinterpret_cast<void*>(&CaptureErr);
  return nullptr;
}

// One encoding to run: the settings, the test signal, the codec name ffprobe must report and the
// lowest SNR in dB that passes. crc goes into error_protection and psy into psy_model.
struct AudioCase {
  const char* label;
  int layer, mode, bitrate_index, rate, crc, psy;
  Signal signal;
  const char* codec;
  double min_snr;
};

class AudcodecStream : public ::testing::TestWithParam<AudioCase> {};

// Encodes 1.5 s of signal, then checks the result from three sides: the time stamps the sink
// received, what ffprobe reads from the written file, and the PCM that ffmpeg decodes from it,
// compared with the source.
TEST_P(AudcodecStream, DecodesWithoutErrorsAtTheMeasuredSnr) {
  ASSERT_TRUE(HaveFfmpeg()) << "ffmpeg and ffprobe are needed: scripts/setup.sh installs them";
  const AudioCase& c = GetParam();
  // Mode 3 is the one-channel mode; the other modes in the table carry two.
  const int channels = c.mode == 3 ? 1 : 2;
  AudioEncoderSettings s;
  // Fills the fields that a case does not name; the case's own values then go over the defaults.
  audcodec_defaults(&s, 0);
  s.layer = c.layer;
  s.mode = c.mode;
  s.bitrate_index = c.bitrate_index;
  s.error_protection = c.crc;
  s.psy_model = c.psy;
  ASSERT_EQ(audcodec_check(&TestCallback, &s, 0, c.rate, 0, 0), 0) << (g_messages.empty() ? "" : g_messages.back());
  AudEncoder* enc = audcodec_create(&TestCallback, &s, 0, 0, c.rate);
  ASSERT_NE(enc, nullptr);
  MemorySink sink;
  ASSERT_EQ(audcodec_start(enc, sink.stream()), 0);
  std::vector<int16_t> pcm = MakeSignal(c.signal, c.rate, channels, 1.5);
  // Pieces of odd sizes, as the filter's samples come.
  size_t frames = pcm.size() / channels, done = 0, piece = 777;
  while (done < frames) {
    size_t n = std::min(piece, frames - done);
    ASSERT_EQ(audcodec_put(enc, pcm.data() + done * channels, static_cast<int32_t>(n * channels * 2)), 0);
    done += n;
    // Gives sizes from 1 to 1500 frames in a fixed sequence: 777 is followed by 940, then 581.
    // Pieces therefore fall short of an encoded frame, span its border or exceed it, the same way
    // on each run.
    piece = piece * 7 % 1500 + 1;
  }
  ASSERT_EQ(audcodec_finish(enc, 0), 0);
  audcodec_free(enc);

  // One time stamp in front of every frame, in 27 MHz ticks.
  const int frame_samples = c.layer == 1 ? 384 : 1152;
  // The encoder adds 576 samples to the input and fills up the last frame. For 1.5 s at 44.1 kHz,
  // 66150 + 576 samples need 58 frames of 1152; at 48 kHz in Layer I, 72000 + 576 fill exactly 189
  // frames of 384.
  const size_t expected_frames = (frames + 576 + frame_samples - 1) / frame_samples;
  ASSERT_EQ(sink.CountAux(AUX_TIMESTAMP), expected_frames);
  for (size_t i = 0; i < sink.aux.size(); ++i) {
    ASSERT_GE(sink.aux_records[i].size(), 16u);
    int64_t ticks;
    // The time is the 64-bit value at offset 8 of the record, hence the size check of 16 above.
    // Copying avoids an unaligned read.
    std::memcpy(&ticks, sink.aux_records[i].data() + 8, 8);
    // Calculated from the frame number and not summed up, so the rounding of one frame does not
    // carry into the next. Frame 1 of Layer II at 44.1 kHz stands at 1152 * 27000000 / 44100 =
    // 705306.
    EXPECT_EQ(ticks, static_cast<int64_t>(i * frame_samples * 27000000ull / c.rate)) << i;
  }

  TempDir dir;
  std::string file = dir.Path(std::string(c.label) + ".mpa");
  ASSERT_TRUE(WriteFile(file, sink.bytes));
  EXPECT_EQ(ProbeStream(file, "codec_name"), c.codec);
  EXPECT_EQ(ProbeStream(file, "sample_rate"), std::to_string(c.rate));
  EXPECT_EQ(ProbeStream(file, "channels"), std::to_string(channels));
  // ffprobe has to find as many frames as there were time stamps, which ties the two counts to the
  // same stream.
  EXPECT_EQ(ProbeCount(file, false), static_cast<int>(expected_frames));
  std::string raw = dir.Path("out.raw"), errors;
  // With -v error only errors are printed and -xerror makes ffmpeg stop with a failure on one, so
  // an empty text and exit code 0 together mean that the whole stream decoded.
  int rc = RunCommand("ffmpeg -nostdin -v error -xerror -i '" + file + "' -f s16le -acodec pcm_s16le -y '" + raw + "'", &errors);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(errors.empty()) << errors;
  std::vector<uint8_t> bytes = ReadFile(raw);
  std::vector<int16_t> decoded(bytes.size() / 2);
  std::memcpy(decoded.data(), bytes.data(), decoded.size() * 2);
  int delay = 0;
  // The search reaches to 1500 frames, well past the delay expected below, so a wrong delay shows
  // up as a number and not just as a poor SNR.
  double snr = AlignedSnr(pcm, decoded, channels, 1500, &delay);
  EXPECT_EQ(delay, 481);  // the filter banks' delay
  EXPECT_GE(snr, c.min_snr);
  RecordProperty("snr", std::to_string(snr));
}

// The label becomes part of the test's name and the name of the temporary file, so it has to be
// unique and made of letters, digits and underscores. The last number of a case is a floor under
// the measured value: the first case measured 27.4 dB and must reach 20.
INSTANTIATE_TEST_SUITE_P(
    Modes, AudcodecStream,
    ::testing::Values(
        // Measured SNRs (dB): 27.4, 28.7, 29.8, 36.2, 17.4, 21.2, 37.0, 32.5, 67.7 and 33.7 (mono from 224: 28.7).
        AudioCase{"l2_stereo_224_music_44k", 2, 0, 11, 44100, 0, 1, Signal::kMusic, "mp2", 20},
        AudioCase{"l2_joint_224_speech_48k", 2, 1, 11, 48000, 1, 1, Signal::kSpeech, "mp2", 19},
        AudioCase{"l2_dual_384_music_48k", 2, 2, 14, 48000, 1, 1, Signal::kMusic, "mp2", 25},
        AudioCase{"l2_mono_192_speech_32k", 2, 3, 10, 32000, 0, 1, Signal::kSpeech, "mp2", 20},
        AudioCase{"l2_stereo_64_music_48k_low_table", 2, 0, 4, 48000, 0, 1, Signal::kMusic, "mp2", 14},
        AudioCase{"l2_mono_48_speech_32k_low_table", 2, 3, 2, 32000, 0, 1, Signal::kSpeech, "mp2", 16},
        AudioCase{"l1_stereo_384_music_44k", 1, 0, 12, 44100, 1, 1, Signal::kMusic, "mp1", 25},
        AudioCase{"l1_joint_256_speech_32k", 1, 1, 8, 32000, 0, 1, Signal::kSpeech, "mp1", 24},
        // A two-channel rate with one channel goes out at the same rate per channel.
        AudioCase{"l2_mono_from_224_speech_44k", 2, 3, 11, 44100, 1, 1, Signal::kSpeech, "mp2", 18},
        // Without the model every bit goes to signal-to-noise: the filter
        // bank itself must be close to lossless.
        AudioCase{"l1_mono_448_music_48k_no_model", 1, 3, 14, 48000, 0, 0, Signal::kMusic, "mp1", 50},
        AudioCase{"l2_mono_192_speech_48k_no_model", 2, 3, 10, 48000, 0, 0, Signal::kSpeech, "mp2", 31}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kiv::test

namespace kiv::test {
namespace {

// A set of settings plus the disc type and rate given to audcodec_check. As the labels show, type
// 1 is VCD, 2 MPEG-2, 3 SVCD and 4 DVD.
struct CheckCase {
  const char* label;
  int mode, layer, bitrate_index, emphasis;
  int type, rate;
  bool ok;
};

// Neighbouring rows separate single rules: DVD passes at 48 kHz and fails at 44.1, VCD does the
// reverse, and low bit rates fail in the two-channel modes. A new rule in the check needs a row on
// each side of its limit.
TEST(AudcodecSettings, CheckAcceptsWhatDecodersPlayAndReportsTheRest) {
  const CheckCase cases[] = {
      {"defaults VCD", 0, 2, 11, 0, 1, 44100, true},
      {"DVD at 48 kHz", 0, 2, 14, 0, 4, 48000, true},
      {"DVD at 44.1 kHz", 0, 2, 14, 0, 4, 44100, false},
      {"VCD at 48 kHz", 0, 2, 11, 0, 1, 48000, false},
      {"SVCD in Layer I", 0, 1, 11, 0, 3, 44100, false},
      {"MPEG-2 in Layer I", 0, 1, 11, 0, 2, 48000, true},
      {"rate 22050", 0, 2, 11, 0, 0, 22050, false},
      {"mode 4", 4, 2, 11, 0, 0, 44100, false},
      {"layer 3", 0, 3, 11, 0, 0, 44100, false},
      {"index 0", 0, 2, 0, 0, 0, 44100, false},
      {"index 15", 0, 2, 15, 0, 0, 44100, false},
      {"emphasis 2", 0, 2, 11, 2, 0, 44100, false},
      {"mono 224 kbit/s (sent at 112)", 3, 2, 11, 0, 0, 44100, true},
      {"mono 192 kbit/s", 3, 2, 10, 0, 0, 44100, true},
      {"stereo 56 kbit/s", 0, 2, 3, 0, 0, 44100, false},
      {"joint 80 kbit/s", 1, 2, 5, 0, 0, 44100, false},
      {"Layer I mono 448", 3, 1, 14, 0, 0, 32000, true},
  };
  for (const CheckCase& c : cases) {
    AudioEncoderSettings s;
    audcodec_defaults(&s, 0);
    s.mode = c.mode;
    s.layer = c.layer;
    s.bitrate_index = c.bitrate_index;
    s.emphasis = c.emphasis;
    // Drops what the previous row's check and create printed, which would otherwise count against
    // this row.
    g_messages.clear();
    EXPECT_EQ(audcodec_check(&TestCallback, &s, c.type, c.rate, 0, 0) == 0, c.ok) << c.label;
    // An accepted setting prints nothing, and a refused one leaves at least one message.
    EXPECT_EQ(g_messages.empty(), c.ok) << c.label;
    // create knows no disc type: it refuses only what cannot be encoded.
    AudEncoder* enc = audcodec_create(&TestCallback, &s, 0, 0, c.rate);
    // For refused rows either result is allowed: DVD at 44.1 kHz is wrong for the disc and can
    // still be encoded. The free below therefore has to accept null.
    if (c.ok) {
      EXPECT_NE(enc, nullptr) << c.label;
    }
    audcodec_free(enc);
  }
}

TEST(AudcodecSettings, DefaultsPerType) {
  struct Case {
    int type, bitrate_index, crc;
  };
  const Case cases[] = {{0, 11, 0}, {1, 11, 0}, {2, 14, 1}, {3, 11, 1}, {4, 14, 1}};
  for (const Case& c : cases) {
    AudioEncoderSettings s;
    // Fills the struct with a pattern first, so a field that audcodec_defaults forgot would not
    // pass by happening to be zero.
    std::memset(&s, 0x5a, sizeof s);
    audcodec_defaults(&s, c.type);
    EXPECT_EQ(s.layer, 2);
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.bitrate_index, c.bitrate_index) << c.type;
    EXPECT_EQ(s.error_protection, c.crc) << c.type;
    EXPECT_EQ(s.emphasis, 0);
    // The check ties the rate to the type, so the defaults are tried at a rate their type allows:
    // 48 kHz for types 2 and 4, 44.1 kHz for the others.
    const int rate = c.type == 4 || c.type == 2 ? 48000 : 44100;
    EXPECT_EQ(audcodec_check(&TestCallback, &s, c.type, rate, 0, 0), 0) << c.type;
  }
}

// Walks one encoder through its states after trying null handles: put before start is refused, a
// second start is refused, and after finish both put and finish are refused. The order of the
// calls is what is being tested.
TEST(AudcodecBadInput, NullPointersPartialFramesAndWrongState) {
  AudioEncoderSettings s;
  audcodec_defaults(&s, 1);
  g_messages.clear();
  EXPECT_EQ(audcodec_create(&TestCallback, nullptr, 0, 0, 44100), nullptr);
  EXPECT_EQ(audcodec_create(&TestCallback, &s, 0, 0, 0), nullptr);
  EXPECT_NE(audcodec_check(&TestCallback, nullptr, 1, 44100, 0, 0), 0);
  EXPECT_FALSE(g_messages.empty());
  EXPECT_EQ(audcodec_start(nullptr, nullptr), AUD_ERR_ARGUMENT);
  EXPECT_EQ(audcodec_put(nullptr, nullptr, 4), AUD_ERR_ARGUMENT);
  EXPECT_EQ(audcodec_finish(nullptr, 0), AUD_ERR_ARGUMENT);
  audcodec_free(nullptr);
  audcodec_defaults(nullptr, 1);

  // The -1 lands in a parameter that audcodec_create does not use, so it must not matter.
  AudEncoder* enc = audcodec_create(&TestCallback, &s, 0, -1, 44100);
  ASSERT_NE(enc, nullptr);
  int16_t pcm[8] = {};
  EXPECT_EQ(audcodec_put(enc, pcm, 8), AUD_ERR_STATE);
  // A null stream is refused without starting the encoder, as the successful start below proves.
  EXPECT_EQ(audcodec_start(enc, nullptr), AUD_ERR_ARGUMENT);
  MemorySink sink;
  ASSERT_EQ(audcodec_start(enc, sink.stream()), 0);
  EXPECT_EQ(audcodec_start(enc, sink.stream()), AUD_ERR_STATE);
  g_messages.clear();
  EXPECT_EQ(audcodec_put(enc, pcm, 6), AUD_ERR_ARGUMENT);  // one and a half stereo frames
  EXPECT_EQ(audcodec_put(enc, nullptr, 8), AUD_ERR_ARGUMENT);
  EXPECT_EQ(audcodec_put(enc, pcm, -4), AUD_ERR_ARGUMENT);
  EXPECT_FALSE(g_messages.empty());
  // Zero bytes are valid input and not an error.
  EXPECT_EQ(audcodec_put(enc, pcm, 0), 0);
  EXPECT_EQ(audcodec_put(enc, pcm, 8), 0);
  EXPECT_EQ(audcodec_finish(enc, 0), 0);
  EXPECT_EQ(audcodec_finish(enc, 0), AUD_ERR_STATE);
  EXPECT_EQ(audcodec_put(enc, pcm, 8), AUD_ERR_STATE);
  audcodec_free(enc);
  // Two samples make one whole frame (finish fills it up).
  EXPECT_EQ(sink.CountAux(AUX_TIMESTAMP), 1u);
  // One frame of 144 * 224000 / 44100 = 731 bytes, rounded down.
  EXPECT_EQ(sink.bytes.size(), 144u * 224000 / 44100);
}

TEST(AudcodecBadInput, AbortDropsTheHeldSamplesAndRefusingSinkIsAnError) {
  AudioEncoderSettings s;
  audcodec_defaults(&s, 4);
  // 0.05 s are 2400 samples per channel: two frames of 1152 and 96 samples over, so part of the
  // input must still be held when finish is called.
  std::vector<int16_t> pcm = MakeSignal(Signal::kSpeech, 48000, 2, 0.05);
  {
    MemorySink sink;
    AudEncoder* enc = audcodec_create(&TestCallback, &s, 0, 0, 48000);
    ASSERT_EQ(audcodec_start(enc, sink.stream()), 0);
    ASSERT_EQ(audcodec_put(enc, pcm.data(), static_cast<int32_t>(pcm.size() * 2)), 0);
    size_t before = sink.bytes.size();
    EXPECT_EQ(audcodec_finish(enc, 1), 0);
    // An aborted finish reports success but writes nothing more.
    EXPECT_EQ(sink.bytes.size(), before);
    audcodec_free(enc);
  }
  {
    MemorySink sink;
    sink.fail_after = 100;
    AudEncoder* enc = audcodec_create(&TestCallback, &s, 0, 0, 48000);
    ASSERT_EQ(audcodec_start(enc, sink.stream()), 0);
    g_messages.clear();
    // The sink's refusal comes back from the put that ran into it, and the encoder can then be
    // freed without a finish.
    EXPECT_EQ(audcodec_put(enc, pcm.data(), static_cast<int32_t>(pcm.size() * 2)), AUD_ERR_OUTPUT);
    EXPECT_FALSE(g_messages.empty());
    audcodec_free(enc);
  }
}

}  // namespace
}  // namespace kiv::test
