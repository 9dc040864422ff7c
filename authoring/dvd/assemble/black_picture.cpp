// The video of an empty intro or empty menu: one black picture encoded by the
// outside video encoder from a zero-filled RGB 5:6:5 buffer.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "analysis.h"
#include "codec_libs.h"
#include "dvd_media.h"
#include "fifo_bufstream.h"
#include "item_mux.h"
#include "sysfile.h"
#include "vidcodec_api.h"

namespace dw {

int WriteBlackPicture(dvd_engine_context* ctx, const char* path, VideoInfo* video) {
  memset(video, 0, sizeof *video);
  ProjectDefaultVideo(ctx, video);
  const bool pal = dvd_tv_system_is_pal(ctx->settings.tv_system);
  const int32_t height = pal ? 576 : 480;
  if (!LoadCodecLibrary(kVidcodec)) {
    ctx->svc.err_printf("Unable to load the video encoder %s", CodecLibraryName(kVidcodec));
    return 1;
  }
  const AnyFn* t = Codecs().vidcodec;
  VideoEncoderSettings s;
  reinterpret_cast<vidcodec_defaults_fn>(t[VIDCODEC_ORD_DEFAULTS])(&s, 4, pal ? 1 : 0);
  s.source_width = 720;
  s.source_height = height;
  VidEncoder* enc = reinterpret_cast<vidcodec_create_fn>(t[VIDCODEC_ORD_CREATE])(ctx->svc.resource, &s, 0, -1, 0, 0);
  if (!enc) {
    ctx->svc.err_printf("Unable to create a video encoder object");
    return 1;
  }
  Fifo* fifo = open_pipe_bufstream(kFifoCapacity, kFifoChunk);
  // Starts as failure, so the error branches need only print their message; success is set in one
  // place, after the encoder has finished.
  int result = 1;
  if (!fifo) {
    ctx->svc.err_printf("Unable to create a video fifo");
  } else if (reinterpret_cast<vidcodec_start_fn>(t[VIDCODEC_ORD_START])(enc, &fifo->write_side, 0, nullptr) != 0) {
    ctx->svc.err_printf("Unable to start the video encoder");
  } else {
    // A row takes 720 pixels of 2 bytes, which is 1440 bytes. The buffer is therefore 1440 * 576 =
    // 829440 bytes for PAL and 1440 * 480 = 691200 otherwise.
    std::vector<uint8_t> picture(size_t{1440} * height, 0);
    if (reinterpret_cast<vidcodec_put_picture_fn>(t[VIDCODEC_ORD_PUT_PICTURE])(
            enc, picture.data(), 1440, 720, height, VID_FOURCC('R', '5', '6', '5'), 0) != 0 ||
        reinterpret_cast<vidcodec_finish_fn>(t[VIDCODEC_ORD_FINISH])(enc, 0) != 0) {
      ctx->svc.err_printf("Unable to encode the black picture");
    } else {
      result = 0;
    }
  }
  // Reached on success and failure alike once the encoder exists. Reading starts only after this
  // point, on the same thread, so the fifo has to hold the whole encoded stream.
  reinterpret_cast<vidcodec_free_fn>(t[VIDCODEC_ORD_FREE])(enc);
  if (result == 0) {
    FILE* f = OpenCreate(path);
    if (!f) {
      ctx->svc.err_printf("Unable to open file %s for writing", path);
      result = 1;
    } else {
      bufstream_t* in = &fifo->read_side;
      uint8_t chunk[4096];
      // On the read side, space_left tells how many bytes are waiting and write_bytes copies them
      // out into chunk. With 10000 bytes waiting, the passes take 4096, 4096 and 1808, and the
      // next one finds 0 and ends the loop.
      for (uint32_t n; result == 0 && (n = in->space_left(in)) > 0;) {
        if (n > sizeof chunk) n = sizeof chunk;
        if (in->write_bytes(in, chunk, n) != n || fwrite(chunk, 1, n, f) != n) {
          ctx->svc.err_printf("Unable to write %d bytes to file %s", static_cast<int>(n), path);
          result = 1;
        }
      }
      // Buffered data may reach the disk only at fclose, so its result counts too. Calling it
      // first in the condition closes the file even after a failed write, while the second test
      // avoids another message.
      if (fclose(f) != 0 && result == 0) {
        ctx->svc.err_printf("Unable to write file %s", path);
        result = 1;
      }
    }
  }
  close_pipe_bufstream(fifo);
  return result;
}

}  // namespace dw
