// Adding entries to one section of an ini text while keeping everything else
// of the text as it is: comments, sections without keys, line ends, order.
#ifndef KIV_LAUNCHER_INI_MERGE_H
#define KIV_LAUNCHER_INI_MERGE_H

#include <string>
#include <utility>
#include <vector>

// Appends name=value lines to the first section called `section` (exact
// comparison, as the reader finds sections), after its last non-empty line;
// entries whose name that section already holds are left out. Without such a
// section, a new one is appended at the end. The line end of the text (CR LF
// unless the text uses bare LF) is used for the new lines.
std::string IniMergeSection(const std::string& text, const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& entries);

#endif
