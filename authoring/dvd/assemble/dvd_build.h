// The DVD build of the dispatcher (message BCDVD_BUILD of a DVD context):
// every item of the project multiplexed into its own VOB file, then the
// title set's stages (chapter cells, joined VOB files, information files,
// folder tree and/or disc image).
#ifndef KIV_AUTHORING_DVD_BUILD_H
#define KIV_AUTHORING_DVD_BUILD_H

#include <stdint.h>

#include "context.h"
#include "disc_services.h"
#include "dvd_media.h"

namespace dw {

// output_name: the folder (flag bit 0) or the image file (bit 1). 0, or 1
// after one message or a cancellation through yield (no message). The
// temporary files are deleted at the end when settings byte 14 asks for it.
int DvdBuild(dvd_engine_context* ctx, uintptr_t output_name, uintptr_t flags);

// The context's services as the disc writers take them.
DiscServices DvdDiscServices(dvd_engine_context* ctx);

// What the DVD structures need of an analysed video or audio record.
DvdVideoInfo DvdVideoOf(const VideoInfo& v);
DvdAudioInfo DvdAudioOf(const AudioInfo& a, uint8_t project_audio_type);

}  // namespace dw

#endif
