/*
 * Tries up to 1000 random names until one creates a new folder, whose path the destructor then
 * uses.
 */
#include "kiv_temp_folder.h"

#include <random>
#include <stdexcept>

namespace kiv::test {

TempFolder::TempFolder(const std::string& prefix) {
  static std::mt19937 rng(std::random_device{}());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::filesystem::path p = base / (prefix + std::to_string(rng()));
    // False means the folder already existed; skipping it keeps the destructor from deleting
    // someone else's files.
    if (std::filesystem::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made under " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // With ec, a failed removal is ignored instead of throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kiv::test
