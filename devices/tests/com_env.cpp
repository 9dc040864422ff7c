// Every test of the card runs in the multithreaded apartment, with the card
// registered in the prefix.
#include <gtest/gtest.h>

#include "card_fixture.h"

namespace {

class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_TRUE(cardtest::RegisterCard()) << "Kivcard.ax could not be loaded and registered";
  }
  void TearDown() override { CoUninitialize(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace
