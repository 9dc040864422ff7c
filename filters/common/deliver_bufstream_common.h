// Pieces shared by the two deliver bufstream builds.
#ifndef KIV_FILTERS_DELIVER_BUFSTREAM_COMMON_H
#define KIV_FILTERS_DELIVER_BUFSTREAM_COMMON_H

#include <cstdio>
#include <cstdlib>

#include "deliver_bufstream.h"

namespace kiv_deliver {

inline uint32_t NextFile(bufstream_t*) { return 0; }

inline void PrintAllocFailure(DeliverErrorPrint error_print, uint32_t size) {
  if (!error_print) return;
  char text[96];
  std::snprintf(text, sizeof text, "Unable to allocate memory for bitstream buffer=%d", static_cast<int>(size));
  error_print(text);
}

// Allocates a bufstream with a zeroed State whose buffer, deliver, context and
// size are set; the caller fills in its own fields and the function table.
// Returns nullptr (after telling error_print why) on bad arguments or no memory.
template <class State>
bufstream_t* OpenDeliver(DeliverFunction deliver, void* context, uint32_t size, DeliverErrorPrint error_print,
                         State** state) {
  if (!deliver || size == 0) {
    if (error_print) error_print("Invalid deliver buffer arguments.");
    return nullptr;
  }
  auto* bs = static_cast<bufstream_t*>(std::calloc(1, sizeof(bufstream_t)));
  auto* s = static_cast<State*>(std::calloc(1, sizeof(State)));
  if (!bs || !s) {
    if (error_print) error_print("Unable to allocate memory for deliver buffer.");
    std::free(bs);
    std::free(s);
    return nullptr;
  }
  s->buffer = static_cast<uint8_t*>(std::malloc(size));
  if (!s->buffer) {
    PrintAllocFailure(error_print, size);
    std::free(bs);
    std::free(s);
    return nullptr;
  }
  s->deliver = deliver;
  s->context = context;
  s->size = size;
  bs->next_file = NextFile;
  bs->state = s;
  *state = s;
  return bs;
}

}  // namespace kiv_deliver

#endif
