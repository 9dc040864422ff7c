/*
 * Ties a temporary folder to each test's set-up and tear-down, and writes and reads files below it
 * in binary mode, so line ends stay exactly as the tests give them.
 */
#include "launcher/tests/test_folder.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

void TestFolder::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = std::make_unique<kiv::test::TempFolder>(std::string("kiv_launcher_") + info->test_suite_name() + "_" +
                                                    info->name() + "_");
  dir_ = folder_->path();
}

void TestFolder::TearDown() { folder_.reset(); }

std::string TestFolder::Write(const std::string& name, const std::string& bytes) const {
  const fs::path p = dir_ / name;
  fs::create_directories(p.parent_path());
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

std::string TestFolder::Read(const std::string& name) const {
  std::ifstream f(dir_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
