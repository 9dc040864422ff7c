// Filling the parser block's report from an analysis.
#ifndef KIV_PARSEWELL_REPORT_H
#define KIV_PARSEWELL_REPORT_H

#include "mpegparse/analyse.h"
#include "parsewell_api.h"

namespace kiv::parsewell {

// Clears the report words of the block (not the caller's words: path, mode,
// services, selection, state) and fills them from r.
void FillReport(const mpeg::MediaReport& r, ParsewellBlock* b);

// The MPEG type code (PW_TYPE_*) that fits the file's video and container.
int32_t MpegTypeOf(const mpeg::MediaReport& r);

// Stream id of the n-th MPEG audio stream (0xc0 + k), 0 when there is none.
// Elementary streams have only n = 0, with id 0.
int NthMpegAudioStream(const mpeg::MediaReport& r, int n);

}  // namespace kiv::parsewell

#endif
