// The launcher's files on a full disk (run by with_full_disk.sh: no file can
// grow past 1024 bytes). A file that cannot be rewritten keeps its old
// contents. The new contents fit in the C runtime's buffer, so the failure
// comes at the final flush, when the file is closed. The engine's
// replace-file writer is held to the same.
#include <stdio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "file_system.h"
#include "launcher/fs/text_file.h"
#include "launcher/lang/launcher_language_file.h"
#include "launcher/tests/test_folder.h"

namespace {

class LauncherFullDisk : public TestFolder {};

TEST_F(LauncherFullDisk, FilesThatCannotBeRewrittenKeepTheirContents) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> rewrite;
  } cases[] = {
      {"engine.ini",
       [](const std::string& path) {
         EXPECT_TRUE(FAILED(kiv::WriteFileReplacing(path, std::string(3000, ';')))) << "the failure is reported";
       }},
      {"launcher.ini",
       [](const std::string& path) {
         EXPECT_FALSE(TextFileReplace(path, std::string(3000, ';'))) << "the failure is reported";
       }},
      {"current.loc",
       [](const std::string& path) {
         // At exit the launcher merges the texts it missed into its language file.
         CLauncherLanguageFile file(path);
         ASSERT_EQ(file.Open(), S_OK);
         for (int id = 10200; id < 10300; ++id) EXPECT_EQ(file.Lookup(id, "Missing text"), "Missing text");
       }},
  };
  const std::string original = "[DATA]\r\n10101=Starten\r\n";
  for (const auto& c : cases) {
    const std::string path = Write(c.name, original);
    ASSERT_EQ(Read(c.name), original);
    c.rewrite(path);
    EXPECT_EQ(Read(c.name), original) << c.name << " keeps its old contents";
  }
}

}  // namespace
