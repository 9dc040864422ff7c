// Self-registration of Vidpress.ax: the server keys, the video compressor
// category with its merit, and unregistration. The module is registered
// again at the end, as `make` left it.
#include <string.h>

#include <string>

#include "registration_check.h"
#include "vidpress_fixture.h"

namespace {

TEST_F(VidpressTest, RegistersAsVideoCompressor) {
  const RegistrationCase c = {
      module.handle(), CLSID_BcMpegVideoEncoder, CLSID_VideoCompressorCategory, L"Brindlecast MPEG Video Encoder",
      MEDIATYPE_Video, MEDIASUBTYPE_YUY2, MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1Video,
  };
  CheckRegistration(module, c);
}

}  // namespace
