// A fresh temporary folder per test (kiv::test::TempFolder), removed
// afterwards, and small file helpers.
#ifndef KIV_LAUNCHER_TESTS_TEST_FOLDER_H
#define KIV_LAUNCHER_TESTS_TEST_FOLDER_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kiv_temp_folder.h"

class TestFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const {
    return (dir_ / std::filesystem::path(name).make_preferred()).string();
  }
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

  std::unique_ptr<kiv::test::TempFolder> folder_;  // one per test
  std::filesystem::path dir_;                       // its path
};

#endif
