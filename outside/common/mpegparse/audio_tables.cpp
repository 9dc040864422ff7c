#include "audio_tables.h"

namespace kiv::mpeg {

const uint16_t kMpegAudioBitrate[2][3][16] = {
    {
        // MPEG-1: Layer I, II, III; index 15 is forbidden (0 here).
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        // MPEG-2 lower sampling rates: Layer I, II, III.
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

const uint32_t kMpegAudioSampleRate[4][4] = {
    {11025, 12000, 8000, 0},   // version_id 0: MPEG-2.5 (not a standard value, accepted as found)
    {0, 0, 0, 0},              // reserved
    {22050, 24000, 16000, 0},  // MPEG-2
    {44100, 48000, 32000, 0},  // MPEG-1
};

const uint16_t kAc3Bitrate[19] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160,
                                  192, 224, 256, 320, 384, 448, 512, 576, 640};

const uint8_t kAc3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

}  // namespace kiv::mpeg
