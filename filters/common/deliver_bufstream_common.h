// Pieces shared by the two deliver bufstream builds.
#ifndef KIV_FILTERS_DELIVER_BUFSTREAM_COMMON_H
#define KIV_FILTERS_DELIVER_BUFSTREAM_COMMON_H

#include <cstdio>

#include "deliver_bufstream.h"

namespace kiv_deliver {

inline uint32_t NextFile(bufstream_t*) { return 0; }

inline void PrintAllocFailure(DeliverErrorPrint error_print, uint32_t size) {
  if (!error_print) return;
  char text[96];
  std::snprintf(text, sizeof text, "Unable to allocate memory for bitstream buffer=%d", static_cast<int>(size));
  error_print(text);
}

}  // namespace kiv_deliver

#endif
