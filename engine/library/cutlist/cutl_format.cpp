#include "cutl_format.h"

#include <charconv>

namespace kiv::engine {

namespace {

// The white space of the C locale, which a formatted scan skips.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CutlReader::Token CutlReader::NextNumber(int64_t* value) {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  if (pos_ == text_.size()) return Token::kEnd;

  // pos_ stays at the token's start unless it reads, so a bad token is
  // reported where it begins.
  size_t p = pos_;
  // from_chars takes a minus sign but no plus sign.
  size_t number_begin = p;
  if (text_[p] == '+') {
    ++p;
    number_begin = p;
  } else if (text_[p] == '-') {
    ++p;
  }
  size_t digits = p;
  while (p < text_.size() && IsDigit(text_[p])) ++p;
  if (p == digits) return Token::kBad;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(text_.data() + number_begin, text_.data() + p, v);
  if (ec != std::errc() || ptr != text_.data() + p) return Token::kBad;
  pos_ = p;
  *value = v;
  return Token::kNumber;
}

bool CutlReader::Next(int64_t* start, int64_t* end) {
  if (done_) return false;
  int64_t a = 0, b = 0;
  Token t = NextNumber(&a);
  if (t == Token::kNumber) t = NextNumber(&b);
  if (t == Token::kNumber) {
    *start = a;
    *end = b;
    return true;
  }
  done_ = true;
  bad_ = (t == Token::kBad);
  return false;
}

void AppendCutlLine(std::string* out, int64_t start, int64_t end) {
  // 20 characters hold any signed 64-bit value in decimal.
  char buf[2 * 20 + 3];
  char* p = std::to_chars(buf, buf + 20, start).ptr;
  *p++ = ' ';
  p = std::to_chars(p, p + 20, end).ptr;
  *p++ = '\r';
  *p++ = '\n';
  out->append(buf, static_cast<size_t>(p - buf));
}

}  // namespace kiv::engine
