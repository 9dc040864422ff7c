// ConfigFile: one ini file that an engine object loads and saves through.
// Every getter and setter works on the parser in memory; only Load reads and
// only Save (or the destructor) writes the file. Values are stored as text:
// strings as they are, integers as "%d", binary as two upper-case hexadecimal
// digits per byte, high nibble first.
#ifndef KIV_ENGINE_CORE_CONFIG_FILE_H
#define KIV_ENGINE_CORE_CONFIG_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "flagged_object.h"
#include "ini_parser.h"
#include "kivtypes.h"

namespace kiv {

class ConfigFile : public FlaggedObject {
 public:
  // Removes surrounding double quotes from the path and creates the path's
  // folders (failure there shows only as a failing Save). Does not read.
  explicit ConfigFile(const std::string& path);
  // Saves when dirty; a failure is lost here, so owners that care call Save.
  ~ConfigFile() override;

  // S_OK; E_FAIL when the file does not exist or cannot be opened.
  virtual HRESULT Load();
  // When dirty: writes the whole content (temporary file, then replace) and
  // clears the flag. S_OK when nothing had to be written or the write
  // succeeded; otherwise the failure, with the file as it was and the flag
  // still set. A file object without path is planned in memory only: it is
  // never written (S_OK, the flag stays).
  virtual HRESULT Save();

  // The stored value; `def` when the section or key is missing. A key with an
  // empty value gives "".
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& def);
  // The stored value read as atoi does; `def` when missing.
  int GetInt(const std::string& section, const std::string& key, int def);
  // Decodes the stored hexadecimal text into buffer[0..size) (filled with 0
  // first) and returns the number of whole bytes decoded; 0 when missing or
  // when the text has an odd length (buffer untouched then). Reading stops at
  // the end of the text, at `size` bytes or at the first character outside
  // 0x30-0x46 (of which ":;<=>?@" count as the digit 0).
  size_t GetBinary(const std::string& section, const std::string& key, void* buffer, size_t size);

  // Each marks the file dirty and then stores the value. With create false a
  // missing section or key is not added and the result is false. What the
  // parser refuses (a line break in a name or value, a line that would read
  // back as a section header) gives false.
  bool PutString(const std::string& section, const std::string& key, const std::string& value,
                 bool create);
  bool PutInt(const std::string& section, const std::string& key, int value, bool create);
  bool PutBinary(const std::string& section, const std::string& key, const void* buffer,
                 size_t size, bool create);

  bool dirty() const { return dirty_ != 0; }
  const std::string& path() const { return parser_->path(); }
  IniParser& parser() { return *parser_; }

 private:
  bool Lookup(const std::string& section, const std::string& key, std::string* value);

  uint32_t dirty_ = 0;
  std::unique_ptr<IniParser> parser_;
};

// A new ConfigFile for the path, not read yet; null only when memory runs out.
ConfigFile* OpenConfigFile(const std::string& path);

}  // namespace kiv

#endif
