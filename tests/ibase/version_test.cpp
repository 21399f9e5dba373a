/*
 * Checks that voskuiVersion() returns exactly the text of VOSKUI_EXPECTED_VERSION.
 */
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <cstring>

TEST(Version, IsTheProjectVersion)
{
  EXPECT_STREQ(voskuiVersion(), VOSKUI_EXPECTED_VERSION);
}
