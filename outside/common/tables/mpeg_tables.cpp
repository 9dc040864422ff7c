/*
 * Holds the constant header tables for MPEG audio, AC-3 and video frame rates, with small look-ups
 * that check their arguments before indexing. Zero entries stand for codes without a usable value,
 * so readers of the raw tables must check for 0 before dividing.
 */
#include "mpeg_tables.h"

namespace kiv::mpeg {

const uint16_t kAudioKbps[2][3][16] = {
    {
        // MPEG-1 (ISO/IEC 11172-3 2.4.2.3); index 15 is forbidden (0 here).
        // index:  1   2   3    4    5    6    7    8    9   10   11   12   13   14
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // Layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // Layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // Layer III
    },
    {
        // MPEG-2 lower sampling rates (ISO/IEC 13818-3 2.5.2.3).
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},  // Layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // Layer II
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},       // Layer III
    },
};

const uint32_t kAudioSampleRates[4][4] = {
    {11025, 12000, 8000, 0},   // kAudioMpeg25 (not a standard value)
    {0, 0, 0, 0},              // kAudioVersionReserved
    {22050, 24000, 16000, 0},  // kAudioMpeg2
    {44100, 48000, 32000, 0},  // kAudioMpeg1
};

// Reads only the MPEG-1 half of the table: Layer II with index 10 gives 192 * 1000 = 192000.
uint32_t AudioBitRate(int layer, int index) {
  if (layer < kLayerI || layer > kLayerIII || index < kAudioFirstRateIndex || index > kAudioLastRateIndex) return 0;
  return kAudioKbps[0][layer - 1][index] * 1000u;
}

int Mpeg1SampleRateCode(uint32_t hz) {
  // Stops before the fourth, reserved entry; otherwise a rate of 0 would match it and return 3
  // instead of -1.
  for (int i = 0; i < 3; ++i)
    if (kAudioSampleRates[kAudioMpeg1][i] == hz) return i;
  return -1;
}

const uint16_t kAc3Kbps[kAc3FrameSizeRows] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160,
                                              192, 224, 256, 320, 384, 448, 512, 576, 640};

// A frame holds 1536 samples, so 192 kbit/s at 48 kHz lasts 32 ms and takes 6144 bits, or 384
// words. At 44.1 kHz the result is not whole and is rounded down, here to 417.
const uint16_t kAc3FrameWords[3][kAc3FrameSizeRows] = {
    // kbit/s: 32  40   48   56   64   80   96  112  128  160  192  224  256  320  384  448   512   576   640
    {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640, 768, 896, 1024, 1152, 1280},     // 48 kHz
    {69, 87, 104, 121, 139, 174, 208, 243, 278, 348, 417, 487, 557, 696, 835, 975, 1114, 1253, 1393},    // 44.1 kHz
    {96, 120, 144, 168, 192, 240, 288, 336, 384, 480, 576, 672, 768, 960, 1152, 1344, 1536, 1728, 1920}, // 32 kHz
};

const uint32_t kAc3SampleRates[3] = {48000, 44100, 32000};

// Entry 0 is two independent mono channels, so it counts 2 like stereo.
const uint8_t kAc3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

const FrameRate kFrameRates[9] = {
    {0, 1},       {24000, 1001}, {24, 1}, {25, 1},      {30000, 1001},
    {30, 1},      {50, 1},       {60000, 1001}, {60, 1},
};

double FrameRateOfCode(int code) {
  if (code < kFrameRate23_976 || code > kFrameRate60) return 0.0;
  // The cast comes before the division, as 30000 / 1001 in integers would give 29.
  return static_cast<double>(kFrameRates[code].num) / kFrameRates[code].den;
}

}  // namespace kiv::mpeg
