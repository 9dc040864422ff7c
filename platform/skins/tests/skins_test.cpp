/*
 * Runs the theme list against real files in a temporary folder: finding, loading, refusing,
 * reloading and selecting them. ThemeList is one object for the whole process, so the test
 * measures counts against a starting value and ends with the built-in theme current.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/skins/skins.h"

namespace kiv::skins {
namespace {

std::string TempFolder() {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "kiv_skins_test\\";
  // The result is ignored because the folder may remain from an earlier run.
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Renamed(const std::string& name) {
  std::string t = BuiltInThemeText();
  // 13 is the length of "Platinum Blue"; the rest of the text stays valid, so only the name
  // differs.
  t.replace(t.find("Platinum Blue"), 13, name);
  return t;
}

TEST(ThemeList, FolderLoadsMatchingFilesAndRefusesDamagedOnes) {
  std::string dir = TempFolder();
  Write(dir + "a.kskn", Renamed("Alpha"));
  Write(dir + "b.xskn", Renamed("Beta"));
  Write(dir + "c.skn", Renamed("Gamma"));           // no character before "skn"
  Write(dir + "d.kskn", "[theme]\nname=Broken\n");  // incomplete
  auto files = ThemeFilesIn(dir);
  // The damaged d.kskn is listed too: the search matches names only, and the content is judged on
  // loading.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], dir + "a.kskn");

  ThemeList& list = ThemeList::Instance();
  int before = list.Count();
  EXPECT_EQ(list.Item(0).name, "Platinum Blue");
  EXPECT_EQ(list.LoadFolder(dir), 2);
  EXPECT_EQ(list.Count(), before + 2);
  EXPECT_GE(list.IndexOf("Alpha"), 1);
  EXPECT_EQ(list.IndexOf("Broken"), -1);
  ThemeResult why;
  EXPECT_FALSE(list.LoadFromFile(dir + "d.kskn", &why));
  EXPECT_EQ(why.error, ThemeError::kMissing);
  EXPECT_FALSE(list.LoadFromFile(dir + "missing.kskn"));
  EXPECT_EQ(list.LoadFolder(dir), 2) << "loading again replaces, never doubles";
  EXPECT_EQ(list.Count(), before + 2);

  EXPECT_TRUE(list.SetCurrentFile(dir + "b.xskn"));
  EXPECT_EQ(list.Current().name, "Beta");
  // Compares addresses: the list's own painter must be the installed one.
  EXPECT_EQ(&forms::CurrentPainter(), &list.Painter());
  EXPECT_EQ(list.Painter().GetTheme().name, "Beta");
  EXPECT_FALSE(list.SetCurrent(list.Count()));
  EXPECT_TRUE(list.SetCurrent(0));
  EXPECT_EQ(list.Painter().GetTheme().name, "Platinum Blue");
  for (const char* f : {"a.kskn", "b.xskn", "c.skn", "d.kskn"}) DeleteFileA((dir + f).c_str());
}

}  // namespace
}  // namespace kiv::skins
