#include "content/vmf/VmfWriter.h"
#include "package/VmfPackage.h"

#include <gtest/gtest.h>

TEST(VmfWriter, RoundTrip)
{
    CVmfWriter writer;
    ASSERT_TRUE(writer.Add("x", std::vector<uint8_t>(1000, 'a'), true, kContentFileTime));
    ASSERT_TRUE(writer.Add("Att.txt", {'1', '2'}, false, kContentFileTime));
    const std::vector<uint8_t> file = writer.Build("Fish1011");
    CVmfPackage package;
    ASSERT_TRUE(package.Open("Fish1011", kSourceMemory, file.data(), file.size()));
    const CDataBlock* x = package.Read("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Size(), 1000u);
    const CDataBlock* att = package.Read("ATT.TXT");
    ASSERT_NE(att, nullptr);
    EXPECT_STREQ(att->Text(), "12");
}
