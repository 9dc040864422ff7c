// Parameter strings: command lines and similar texts made of keyed parameters
// ("/TASK:" followed by a value, possibly in double quotes) and flags ("/D"),
// separated by blanks. Portable; bytes are compared as the program's ANSI
// characters, and upper-casing touches only the letters a-z.
#ifndef KIV_APP_COMPONENTS_PARAM_STRINGS_H
#define KIV_APP_COMPONENTS_PARAM_STRINGS_H

#include <string>

namespace kiv::app {

// In place: removes the leading bytes 1..32 (the rest moves to the start).
char* TrimLeft(char* buffer);
// In place: removes the trailing bytes 1..32.
char* TrimRight(char* buffer);

// The value after the first case-sensitive occurrence of key in text: blanks,
// control characters and bytes 0x80-0xFF after the key are skipped; a value in
// double quotes runs to the closing quote (or the end), an unquoted one ends
// at the first byte that is not above '!' as a signed byte. Empty when the key
// is missing or has no value.
std::string ExtractValue(const char* text, const char* key);

// Sets a keyed parameter (key ends with ':', given in upper case) to value, or
// adds a flag (key without ':') once. The value that follows the key is the
// one replaced; flags match whole parameters only.
void InsertParam(std::string& parameters, const std::string& key, const std::string& value);
// Removes a keyed parameter with its value and separator, or a flag.
void RemoveParam(std::string& parameters, const std::string& key);

}  // namespace kiv::app

#endif
