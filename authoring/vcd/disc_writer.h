// Writing a laid-out SVCD or VCD to disk: the sub-folders of the output
// folder, the control files (in the folder tree or flat in the work folder
// for the image writer), and the image job that describes them.
#ifndef KIV_AUTHORING_VCD_DISC_WRITER_H
#define KIV_AUTHORING_VCD_DISC_WRITER_H

#include <string>

#include "disc_layout.h"
#include "disc_services.h"
#include "vcd_image.h"

namespace vcd {

// Creates "svcd", "mpeg2", "segment", "ext" (VCD: "vcd", "mpegav", "segment",
// "ext") in folder (ending with a backslash); an existing folder is fine.
// Returns 0, or 1 after "Unable to create the %s directory in the output
// directory %s".
int make_disc_folders(const DiscServices& services, DiscKind kind, const std::string& folder);

// Path of a control file: in the tree "<folder>svcd\info.svd",
// "<folder>ext\scandata.dat"; flat "<folder>info.svd", "<folder>psd_x.vcd".
std::string control_file_path(DiscKind kind, const ControlFile& file, const std::string& folder, bool tree);

// Writes every present control file. Returns 0, or 1 after the file's
// "<NAME>:Unable to open file %s for writing" or its write message.
int write_control_files(const DiscServices& services, DiscKind kind, const DiscFiles& files,
                        const std::string& folder, bool tree);

// The image job of a disc whose files lie flat in work_folder.
ImageJob image_job_for(const Disc& disc, const DiscFiles& files, const std::string& work_folder,
                       const std::string& output_name);

}  // namespace vcd

#endif
