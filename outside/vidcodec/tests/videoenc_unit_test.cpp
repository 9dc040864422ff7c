#include <gtest/gtest.h>
#include "tables.h"
TEST(VideoTables, Placeholder) { EXPECT_EQ(kiv::video::kZigzag[2], 8); }
