#include "package/DataStream.h"

#include <gtest/gtest.h>

TEST(DataStream, MemoryReadPastEndCopiesNothing)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CDataStream stream;
    ASSERT_TRUE(stream.Open("", kSourceMemory, bytes, sizeof bytes));
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 3), 3);
    EXPECT_EQ(stream.Read(out, 2), -1);
    EXPECT_EQ(stream.Tell(), 3);
}
