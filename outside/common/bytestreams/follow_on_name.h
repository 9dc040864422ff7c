// The names of the numbered follow-on files a file stream continues in
// (film.mpg, film001.mpg, film002.mpg ...), the one rule of the engine's file
// stream and the authoring library's file writer.
//
// The three counter digits stand at the first "000" of the file-name part
// (take000.mpg counts there; a folder's digits are never counted), else
// "000" is inserted before the name's extension (its last dot, again only in
// the file-name part) or appended. Both '\' and '/' separate folders.
#ifndef KIV_OUTSIDE_COMMON_BYTESTREAMS_FOLLOW_ON_NAME_H
#define KIV_OUTSIDE_COMMON_BYTESTREAMS_FOLLOW_ON_NAME_H

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace kiv {

constexpr uint32_t kMaxFollowOnNumber = 999;

// Follow-on file `number` (1 to kMaxFollowOnNumber) of path; the offset of
// its digits goes to digits_at when given. Empty when number is out of range.
std::string FollowOnName(const std::string& path, uint32_t number, size_t* digits_at);

// name with its three counter digits at digits_at set to number (1 to
// kMaxFollowOnNumber). Empty when number is out of range or the digits do not
// fit in name.
std::string RenumberFollowOn(const std::string& name, size_t digits_at, uint32_t number);

}  // namespace kiv

#endif
