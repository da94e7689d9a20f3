#include "serial_port.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct RawCase {
	int byteSize;
	tcflag_t size;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RawCase &c, std::ostream *os)
{
	*os << "byteSize " << c.byteSize;
}

class MakeRaw : public testing::TestWithParam<RawCase> {};

// Starting from every bit set shows both what is cleared and that nothing
// else is touched.
TEST_P(MakeRaw, ClearsOnlyTheNamedBits)
{
	termios t;
	std::memset(&t, 0xff, sizeof t);
	makeraw(&t, GetParam().byteSize);

	const tcflag_t all = ~static_cast<tcflag_t>(0);
	EXPECT_EQ(t.c_iflag, all & ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK |
	    ISTRIP | INLCR | IGNCR | ICRNL | IXON));
	EXPECT_EQ(t.c_oflag, all & ~static_cast<tcflag_t>(OPOST));
	EXPECT_EQ(t.c_lflag, all & ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON |
	    ISIG | IEXTEN));
	EXPECT_EQ(t.c_cflag, (all & ~static_cast<tcflag_t>(CSIZE | PARENB)) |
	    GetParam().size);
	for (cc_t c : t.c_cc)
		EXPECT_EQ(c, 0xff);
}

INSTANTIATE_TEST_SUITE_P(ByteSizes, MakeRaw, testing::Values(
    RawCase{7, CS7}, RawCase{8, CS8}, RawCase{6, CS5}, RawCase{5, CS5},
    RawCase{0, CS5}, RawCase{-8, CS5}));

TEST(MakeRaw, SetsNothingOnAClearedRecord)
{
	termios t{};
	makeraw(&t, 8);
	EXPECT_EQ(t.c_iflag, 0u);
	EXPECT_EQ(t.c_oflag, 0u);
	EXPECT_EQ(t.c_lflag, 0u);
	EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS8));
}

}  // namespace
