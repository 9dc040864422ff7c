// One ini file's sections, keys and values in memory, in file order.
//
// Format (shared with the launcher and with files users already have):
// - lines end with CR LF (a bare LF is accepted on reading); a line of any
//   length is one line;
// - an empty line is ignored;
// - a line whose first character is "[" and last is "]" opens the section
//   named by the line without every leading "[" and trailing "]";
// - any other line with a "=" is a value: key before the first "=", value
//   after it. Nothing is trimmed; names compare byte for byte;
// - values before the first header belong to the section with the empty name;
// - a repeated header adds to the first section of that name; a repeated key
//   replaces the earlier value and keeps its position;
// - a line that is neither empty, a header nor holds a "=" names no key: it is
//   kept as it stands and written back at its place, but no lookup finds it.
// Writing gives, per section with at least one line, "[name]", its lines in
// order, then one empty line.
#ifndef KIV_ENGINE_CORE_INI_PARSER_H
#define KIV_ENGINE_CORE_INI_PARSER_H

#include <string>
#include <vector>

#include "kivtypes.h"

namespace kiv {

class IniParser {
 public:
  explicit IniParser(const std::string& path);
  virtual ~IniParser();

  // Reads the file and adds its content to what the parser holds. False when
  // the file does not exist (error text unchanged) or cannot be opened (error
  // text "Unable to open ini file.").
  bool Load();
  // Adds the content of a file image (the bytes of a file) as Load does.
  void Parse(const std::string& data);
  // Writes the content, replacing the file through a temporary beside it.
  // S_OK, or the failure with the old file left as it was.
  HRESULT Save() const;
  // The file image that Save writes.
  std::string Serialize() const;

  // Index of the section / of the key in section `section`, or -1 (also for a
  // section index of -1).
  int FindSection(const std::string& name) const;
  int FindKey(int section, const std::string& key) const;

  // The value, or "" with the error text "Unable to locate specified key."
  // (missing section) or "Unable to locate specified value." (missing key). A
  // successful lookup leaves the error text unchanged.
  std::string GetValue(const std::string& section, const std::string& key);
  int GetIntValue(const std::string& section, const std::string& key);

  // Sets a value; a missing section or key is appended when `create` is true,
  // else the call fails. A section name, key or value holding CR or LF (which
  // would make further lines in the file), and a key beginning with "[" whose
  // value ends in "]" (a line that reads back as a section header), are
  // refused: false, nothing changed.
  bool SetValue(const std::string& section, const std::string& key, const std::string& value,
                bool create);
  bool SetIntValue(const std::string& section, const std::string& key, int value, bool create);

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  void ClearError() { error_.clear(); }

 private:
  struct Entry {
    std::string key;
    std::string value;
    bool is_key;  // false: a kept line that names no key (value holds it)
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  int AddSection(const std::string& name);
  void ParseLine(const std::string& line, int* current);

  std::string path_;
  std::vector<Section> sections_;
  std::string error_;
};

// atoi's reading: optional blanks and sign, then the leading decimal digits;
// 0 when there are none, clamped to the 32-bit range.
int ParseLeadingInt(const std::string& text);

}  // namespace kiv

#endif
