// The task file's plain part: the "Settings" section, the channel section,
// task names and the trigger text.
#include <gtest/gtest.h>

#include "engine/media/channels/channel_entry.h"
#include "engine/library/tasks/task_file.h"
#include "engine/library/tasks/trigger_text.h"

namespace kiv {
namespace {

// A ConfigFile over ini text, with no path, so it is never written.
struct Ini {
  explicit Ini(const std::string& text) : file("") { file.parser().Parse(text); }
  ConfigFile file;
};

TEST(TaskSection, MissingKeysGiveTheReadingDefaults) {
  Ini ini("[Settings]\r\nFolder=D:\\rec\r\n");
  TaskValues v;
  TaskPresetChoice p;
  // The second argument is the fallback for a missing FileName key, so "News" comes back as
  // file_name here. WrittenValuesReadBack passes "other" and still gets the stored "news.mpg".
  ReadTaskSection(&ini.file, "News", &v, &p);
  EXPECT_EQ(v.duration, 600) << "a file without Duration, not the 1800 of a new task";
  EXPECT_EQ(v.shutdown_mode, 0) << "a file without ShutdownMode, not the 1 of a new task";
  EXPECT_EQ(v.file_name, "News");
  EXPECT_EQ(v.folder, "D:\\rec");
  EXPECT_EQ(v.video_path, "");
  // Without a MpegType key the preset type falls back to 4, and without a Preset_Custom section
  // the preset is not custom.
  EXPECT_EQ(p.type, 4u);
  EXPECT_FALSE(p.custom);
}

TEST(TaskSection, WrittenValuesReadBack) {
  Ini ini("");
  TaskValues out;
  out.video_path = "@device:pnp:\\\\?\\pci#ven_1&subsys_080012ab";
  out.video_name = "Card";
  out.audio_name = "Line in";
  out.duration = 3;
  out.file_name = "news.mpg";
  out.folder = "C:\\films";
  out.shutdown_mode = 2;
  out.general_mute = 1;
  out.need_preview = 1;
  WriteTaskSection(&ini.file, out);
  // Written by hand because WriteTaskSection gets the task values and no preset. The value 0
  // matters: a reader that tested for a nonzero number would leave custom false.
  ini.file.PutInt(kTaskCustomPresetSection, "Performance", 0, true);
  TaskValues in;
  TaskPresetChoice p;
  ReadTaskSection(&ini.file, "other", &in, &p);
  EXPECT_EQ(in.video_path, out.video_path);
  EXPECT_EQ(in.video_name, out.video_name);
  EXPECT_EQ(in.audio_name, out.audio_name);
  EXPECT_EQ(in.duration, 3);
  EXPECT_EQ(in.file_name, "news.mpg");
  EXPECT_EQ(in.folder, "C:\\films");
  EXPECT_EQ(in.shutdown_mode, 2);
  EXPECT_EQ(in.general_mute, 1);
  EXPECT_EQ(in.need_preview, 1);
  EXPECT_TRUE(p.custom) << "Performance 0 in Preset_Custom makes the preset custom";
  EXPECT_EQ(ini.file.GetString(kTaskSection, "MpegType", "none"), "none") << "only a task with a preset writes it";
}

TEST(TaskChannel, SectionOfIndexZeroRoundTripsAndUnnamedChannelsGetACaption) {
  Ini ini("");
  ChannelEntry c;
  c.index = 0;
  c.value = 21;
  c.type = kChannelCable;
  c.brightness = 40;
  c.standard = 0x10;
  c.id = 77;
  c.category = "News";
  // With no caption set, GetName builds one from value and type: 21 and kChannelCable give
  // "Channel 21 (C)". SaveSettings stores this built text.
  EXPECT_EQ(c.GetName(), "Channel 21 (C)");
  c.SaveSettings(&ini.file);
  EXPECT_EQ(ini.file.GetString("channel000", "Caption", ""), "Channel 21 (C)");
  ChannelEntry back;
  // The index must be set before LoadSettings, since it selects the section: 0 reads "channel000",
  // and 3 below finds no section at all.
  back.index = 0;
  back.LoadSettings(&ini.file);
  EXPECT_EQ(back.value, 21);
  EXPECT_EQ(back.type, kChannelCable);
  EXPECT_EQ(back.brightness, 40);
  EXPECT_EQ(back.standard, 0x10);
  EXPECT_EQ(back.id, 77u);
  EXPECT_EQ(back.category, "News");

  ChannelEntry missing;
  missing.index = 3;
  missing.LoadSettings(&ini.file);
  EXPECT_EQ(missing.type, kChannelNone);
  EXPECT_NE(missing.id, 0u) << "an entry without Id gets a new one";
}

TEST(TaskName, OneFileNameOnly) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"News", true},         {"8.30 News", true},  {"News(1)", true}, {"", false},
      {"..\\evil", false},    {"a/b", false},       {"C:x", false},    {"x\"y", false},
      {"..", false},          {".", false},         {"a*", false},     {"a?", false},
      {"a<b>", false},        {"a|b", false},       {"tab\there", false},
      {"trailing.", false},   {"trailing ", false},
  };
  // A dot inside a name is fine, as in "8.30 News", while a dot or space at the end is refused.
  for (const auto& c : cases) EXPECT_EQ(IsValidTaskName(c.name), c.valid) << c.name;
  // All 201 characters are valid letters, so the name fails on length alone.
  EXPECT_FALSE(IsValidTaskName(std::string(201, 'a')));
}

TEST(TriggerText, OnlyTwoStringConversionsAreUsed) {
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"", "At 20:15 on 31.12.2026"},
      {"At %s on %s", "At 20:15 on 31.12.2026"},
      {"%s, %s (100%%)", "20:15, 31.12.2026 (100%)"},
      {"%s%s%s%n", "At 20:15 on 31.12.2026"},
      {"%s", "At 20:15 on 31.12.2026"},
      {"%d %s", "At 20:15 on 31.12.2026"},
      {"%s %s %", "At 20:15 on 31.12.2026"},
      {"no conversions", "At 20:15 on 31.12.2026"},
  };
  // A format is used if it holds exactly two "%s" and otherwise no conversion but "%%"; the time
  // fills the first, the date the second. One "%s", three of them, "%d" or a lone "%" at the end
  // all give the built-in "At ... on ..." text.
  for (const auto& c : cases) EXPECT_EQ(FormatTriggerText(c.format, "20:15", "31.12.2026"), c.text) << c.format;
}

}  // namespace
}  // namespace kiv
