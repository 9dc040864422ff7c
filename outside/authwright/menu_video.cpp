/*
 * Encodes one still picture several times over into a short MPEG elementary stream and saves it as
 * a file. The encoder writes through a table of callbacks that collect its output in memory, so
 * the file is opened only once the encoder has finished without error. The calls keep a fixed
 * order: create, start, pictures, finish, free, and a last flush before the collected bytes are
 * used.
 */
#include "menu_video.h"

#include <stdio.h>
#include <string.h>

#include "vidcodec_api.h"

namespace kiv::authwright {
namespace {

// Pictures of the menu clip: one GOP, so that a still menu has a whole
// picture sequence to show.
constexpr int kMenuPictures = 12;

// A bufstream that keeps the bytes in memory.
struct MemoryStream {
  bufstream_t bs{};
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> window = std::vector<uint8_t>(65536);
  size_t pending = 0;  // bytes of `window` handed out and committed

  static MemoryStream* Of(bufstream_t* b) { return static_cast<MemoryStream*>(b->state); }
  static uint32_t SpaceLeft(bufstream_t* b) { return static_cast<uint32_t>(Of(b)->window.size() - Of(b)->pending); }
  // Gives room for n bytes in one piece. With 65000 bytes pending and 1000 asked for, the window
  // is flushed and the pointer is its start again; a request larger than the whole window gets
  // null.
  static uint8_t* GetWritePtr(bufstream_t* b, uint32_t n) {
    MemoryStream* m = Of(b);
    if (n > m->window.size()) return nullptr;
    if (m->pending + n > m->window.size()) m->Flush();
    return m->window.data() + m->pending;
  }
  static uint32_t Commit(bufstream_t* b, uint32_t n) {
    Of(b)->pending += n;
    return n;
  }
  static uint32_t WriteBytes(bufstream_t* b, const uint8_t* src, uint32_t n) {
    MemoryStream* m = Of(b);
    // Bytes committed earlier must go out first, or the stream would be out of order.
    m->Flush();
    m->bytes.insert(m->bytes.end(), src, src + n);
    return n;
  }
  static uint32_t BlockSize(bufstream_t* b) { return static_cast<uint32_t>(Of(b)->window.size()); }
  static int32_t AuxInfo(bufstream_t*, uint32_t, uint32_t, void*, uint32_t) { return 0; }
  static uint32_t NextFile(bufstream_t*) { return 0; }
  static void Close(bufstream_t* b, int32_t) {
    if (b->state) Of(b)->Flush();
  }
  static void Destroy(bufstream_t*) {}

  MemoryStream() {
    bs.space_left = SpaceLeft;
    bs.get_write_ptr = GetWritePtr;
    bs.commit = Commit;
    bs.write_bytes = WriteBytes;
    bs.block_size = BlockSize;
    bs.aux_info = AuxInfo;
    bs.next_file = NextFile;
    bs.close = Close;
    bs.destroy = Destroy;
    // The callbacks find their object through this pointer, so a copy of a MemoryStream would
    // still write into the original.
    bs.state = this;
  }
  void Flush() {
    bytes.insert(bytes.end(), window.begin(), window.begin() + static_cast<ptrdiff_t>(pending));
    pending = 0;
  }
};

}  // namespace

bool EncodeMenuVideo(const std::vector<uint8_t>& bgra, int width, int height, int mpeg_type, bool pal,
                     ResourceCallback services, const std::string& path, std::string* why) {
  // The cast makes the whole product a size_t; 720 x 576 needs 1,658,880 bytes.
  if (bgra.size() != size_t(width) * height * 4) {
    *why = "the menu picture has the wrong size";
    return false;
  }
  VideoEncoderSettings s;
  vidcodec_defaults(&s, mpeg_type, pal ? 1 : 0);
  s.encoded_width = width;
  s.encoded_height = height;
  s.gop_size = kMenuPictures;
  VidEncoder* enc = vidcodec_create(services, &s, 0, 0, 0, 0);
  if (!enc) {
    *why = "the video encoder refused the menu settings";
    return false;
  }
  MemoryStream out;
  bool ok = vidcodec_start(enc, &out.bs, 0, nullptr) == VID_OK;
  for (int i = 0; ok && i < kMenuPictures; ++i)
    ok = vidcodec_put_picture(enc, bgra.data(), width * 4, width, height, VID_FOURCC('B', 'G', 'R', '4'),
                              i == 0 ? 1 : 0) == VID_OK;
  // Finish stands first in the condition so that it runs after a failed picture too, then with 1
  // instead of 0; the earlier failure still keeps ok false.
  ok = vidcodec_finish(enc, ok ? 0 : 1) == VID_OK && ok;
  vidcodec_free(enc);
  out.Flush();
  if (!ok || out.bytes.empty()) {
    *why = "the video encoder failed on the menu picture";
    return false;
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    *why = "cannot write " + path;
    return false;
  }
  ok = fwrite(out.bytes.data(), 1, out.bytes.size(), f) == out.bytes.size();
  // Closing writes out what stdio still buffers, so its result counts as well, and it runs even
  // after a short fwrite.
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    remove(path.c_str());
    *why = "cannot write " + path;
  }
  return ok;
}

}  // namespace kiv::authwright
