/*
 * Builds numbered file names by overwriting three digits in place; FollowOnName finds or inserts
 * them and reports their offset, which RenumberFollowOn needs because a numbered name no longer
 * holds 000.
 */
#include "follow_on_name.h"

namespace kiv {

namespace {

void PutDigits(std::string& s, size_t at, uint32_t number) {
  s[at] = char('0' + number / 100);
  s[at + 1] = char('0' + number / 10 % 10);
  s[at + 2] = char('0' + number % 10);
}

}  // namespace

std::string FollowOnName(const std::string& path, uint32_t number, size_t* digits_at) {
  if (number < 1 || number > kMaxFollowOnNumber) return std::string();
  const size_t sep = path.find_last_of("\\/");
  const size_t file = sep == std::string::npos ? 0 : sep + 1;
  std::string out = path;
  size_t at = path.find("000", file);
  if (at == std::string::npos) {
    const size_t dot = path.rfind('.');
    // A dot before the file part belongs to a folder: a.b/film with number 1 becomes a.b/film001.
    at = dot != std::string::npos && dot >= file ? dot : path.size();
    out.insert(at, "000");
  }
  PutDigits(out, at, number);
  if (digits_at) *digits_at = at;
  return out;
}

std::string RenumberFollowOn(const std::string& name, size_t digits_at, uint32_t number) {
  // The size test comes first so that the subtraction cannot wrap.
  if (number < 1 || number > kMaxFollowOnNumber || digits_at > name.size() || name.size() - digits_at < 3)
    return std::string();
  std::string out = name;
  PutDigits(out, digits_at, number);
  return out;
}

}  // namespace kiv
