#include "number_argument.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DecimalArgument, ReadsTheLeadingNumberLikeAtoi)
{
	EXPECT_EQ(decimalArgument("9600"), 9600);
	EXPECT_EQ(decimalArgument("  38400baud"), 38400);
	EXPECT_EQ(decimalArgument("-7"), -7);
	EXPECT_EQ(decimalArgument("fast"), 0);
	EXPECT_EQ(decimalArgument(""), 0);
	EXPECT_EQ(decimalArgument("99999999999999999999"), INT_MAX);
	EXPECT_EQ(decimalArgument("-99999999999999999999"), INT_MIN);
}

}  // namespace
