// The text a task list shows for a task's next run.
#ifndef KIV_ENGINE_LIBRARY_TASKS_TRIGGER_TEXT_H
#define KIV_ENGINE_LIBRARY_TASKS_TRIGGER_TEXT_H

#include <string>

namespace kiv {

// The default format: the time first, then the date.
extern const char kDefaultTimeFormat[];

// True when the format's conversions are exactly two "%s" (any number of
// "%%" besides): the only formats that are given the two texts.
bool IsUsableTimeFormat(const std::string& format);

// The format (kDefaultTimeFormat when empty or not usable) with time and
// date put in for its two "%s" and each "%%" made "%".
std::string FormatTriggerText(const std::string& format, const std::string& time,
                              const std::string& date);

}  // namespace kiv

#endif
