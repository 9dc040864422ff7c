// CLauncherIniData: a whole text configuration file in memory, as ordered
// sections of ordered name-value pairs, read and written back whole. Section
// and key names compare exactly, with case.
//
// Reading: lines end at LF (CR LF too); empty lines are skipped; "[...]" starts
// a section (all leading '[' and trailing ']' removed); lines before the first
// section belong to the section of empty name; any other line is name=value
// split at the first '=' with nothing trimmed, and a line without '=' is the
// empty name with the line minus its first character as value. A repeated key
// (or a repeated section) keeps its first place and takes the later value.
// Writing: for each section holding keys, "[name]", its name=value lines and
// one empty line, CR LF line ends; sections without keys are left out.
#ifndef KIV_LAUNCHER_INI_DATA_H
#define KIV_LAUNCHER_INI_DATA_H

#include <string>
#include <vector>

class CLauncherIniData {
 public:
  explicit CLauncherIniData(std::string path) : path_(std::move(path)) {}

  // False when the file does not exist (error unchanged) or cannot be opened
  // (error "Unable to open ini file."); else the file is parsed and true.
  bool ReadFile();
  // Parses text as if it were the file's content (ReadFile's second half).
  void Parse(const std::string& text);
  // Rewrites the file; a file that cannot be created is silently not written.
  void WriteFile() const;
  // The text WriteFile writes.
  std::string Serialize() const;

  // Empty when missing; the error becomes "Unable to locate specified key."
  // (no such section) or "Unable to locate specified value." (no such name).
  std::string GetValue(const std::string& section, const std::string& name);
  // atoi of GetValue's text.
  int GetValueI(const std::string& section, const std::string& name);
  // With create false a missing section or name gives false and no change.
  bool SetValue(const std::string& section, const std::string& name, const std::string& value,
                bool create);
  bool SetValueI(const std::string& section, const std::string& name, int value, bool create);

  int FindSection(const std::string& name) const;             // index or -1
  int FindKey(int section, const std::string& name) const;     // index or -1

  const std::string& Error() const { return error_; }
  void ClearError() { error_.clear(); }
  const std::string& Path() const { return path_; }

 private:
  struct Section {
    std::vector<std::string> names;
    std::vector<std::string> values;
  };
  int AddSection(const std::string& name);  // finds or appends; its index

  std::string path_;
  std::vector<Section> sections_;
  std::vector<std::string> section_names_;
  std::string error_;
};

#endif
