// Every test here runs in the multithreaded apartment.
#include <gtest/gtest.h>
#include <objbase.h>

#include "com_testing.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new kiv::test::MtaComEnvironment);

}  // namespace
