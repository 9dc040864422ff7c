// Authoring the file set into a disc and writing it out: the settings for
// the disc authoring library, the project (a drawn menu with one button per
// title for DVD; titles only for SVCD and VCD), the build into a staging
// place, and the output by type (folder tree, image file, or the current
// writer). A failure or a cancel leaves no output and no staging files.
#pragma once
#include "aw_context.h"

namespace kiv::authwright {

// Message AW_AUTHOR: 0 on success, 1 after a failure (reported) or a cancel.
int AuthorAndWrite(Context& c, const AwSettingsRecord& s, int template_index);

// Message AW_BUILD: the disc structure into `path`; mode 2 writes the image,
// any other mode the folder tree. The settings are those of the last
// AW_AUTHOR, or the defaults of the disc type.
int BuildInto(Context& c, const char* path, int mode, int template_index);

}  // namespace kiv::authwright
