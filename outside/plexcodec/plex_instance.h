// One multiplexer instance as the library's entries see it: binds the
// multiplexer core to the output bufstream and to the input streams, whose
// side-information entry it takes over while it is bound.
#ifndef KIV_PLEXCODEC_PLEX_INSTANCE_H
#define KIV_PLEXCODEC_PLEX_INSTANCE_H

#include <stdint.h>

#include <memory>
#include <vector>

#include "bufstream.h"
#include "mux/multiplexer.h"
#include "plexcodec_api.h"

namespace kiv::plexcodec {

class PlexInstance : public mux::MuxSink {
 public:
  PlexInstance(ResourceCallback cb, const PlexSettings& s);
  ~PlexInstance() override;

  int32_t Start(const void* options, bufstream_t* out);
  int32_t AddStream(const void* stream_settings, bufstream_t* in);
  int32_t Finish(bool abort);

  // Called from an input's aux_info entry.
  int32_t OnInputAux(size_t input, uint32_t position, uint32_t id, void* info, uint32_t size);

  // MuxSink.
  bool WritePack(const uint8_t* data, size_t size) override;
  void Aux(uint32_t offset, uint32_t id, const void* info, uint32_t size) override;
  bool NextFile() override;

 private:
  struct Input {
    bufstream_t* bs;
    int32_t (*original)(bufstream_t*, uint32_t, uint32_t, void*, uint32_t);
    int stream;
  };
  bool Drain();
  void Unhook();
  int32_t Error(const char* what);

  ResourceCallback cb_;
  std::unique_ptr<mux::Multiplexer> mux_;
  bufstream_t* out_ = nullptr;
  std::vector<Input> inputs_;
  bool finished_ = false, in_pump_ = false, has_video_ = false;
};

}  // namespace kiv::plexcodec

#endif
