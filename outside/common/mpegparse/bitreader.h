// The header parsers read with the codec core's bit reader.
#ifndef KIV_MPEGPARSE_BITREADER_H
#define KIV_MPEGPARSE_BITREADER_H

#include "../bits/bitreader.h"

namespace kiv::mpeg {
using ::kiv::BitReader;
}  // namespace kiv::mpeg

#endif
