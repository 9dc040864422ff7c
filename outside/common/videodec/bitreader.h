// The video decoder reads with the codec core's bit reader.
#ifndef KIV_VIDEODEC_BITREADER_H
#define KIV_VIDEODEC_BITREADER_H

#include "../bits/bitreader.h"

namespace kiv::videodec {
using ::kiv::BitReader;
}  // namespace kiv::videodec

#endif
