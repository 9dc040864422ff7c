// The ".cutl" text: one pair of frame numbers a line, "start end" in signed
// decimal, each line ended by CR LF.
//
// Reading takes the numbers as one stream of tokens, as a formatted scan of
// "%I64d %I64d" would: white space (line ends included) before a number is
// skipped, a number is an optional sign and decimal digits, and numbers pair
// up in order whatever the line breaks. A trailing single number is dropped.
// Reading stops for good at the first text that is not such a number (or is
// one outside the signed 64-bit range); the pairs before it stand.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace kiv::engine {

class CutlReader {
 public:
  // The text must outlive the reader.
  explicit CutlReader(std::string_view text) : text_(text) {}

  // The next pair into *start and *end (unchanged on false). False at the end
  // of the text or where reading stopped.
  bool Next(int64_t* start, int64_t* end);

  // True once reading has stopped at text that is not a number; Offset() is
  // then where that text begins. False while the text reads cleanly.
  bool StoppedAtBadText() const { return bad_; }
  size_t Offset() const { return pos_; }

 private:
  // Skips white space and reads one number.
  enum class Token { kNumber, kEnd, kBad };
  Token NextNumber(int64_t* value);

  std::string_view text_;
  size_t pos_ = 0;
  bool bad_ = false;
  bool done_ = false;
};

// Appends "start end\r\n" to *out.
void AppendCutlLine(std::string* out, int64_t start, int64_t end);

}  // namespace kiv::engine
