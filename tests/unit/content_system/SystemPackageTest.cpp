// "System.vmf" as the program reads it: every member opens with the product's package reader and
// decodes with its image, wave and mesh readers, with the sizes the program relies on.
#include "content/system/SystemPackage.h"
#include "mesh/MeshData.h"
#include "mesh/XFileReader.h"
#include "package/VmfPackage.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdint>

namespace {

// Built in memory once per test process and opened as a memory source, so test processes that
// run side by side share no files.
class SystemPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        built = content::BuildSystemPackage(bytes, error);
        buildError = error;
    }
    void SetUp() override
    {
        ASSERT_TRUE(built) << buildError;
        ASSERT_TRUE(package.Open("System.vmf", kSourceMemory, bytes.data(), bytes.size()));
    }
    // Decodes the member; fails the test when it is missing or does not decode.
    CImage Image(const std::string& member)
    {
        CImage img;
        const CDataBlock* block = package.Read(member);
        EXPECT_NE(block, nullptr) << member;
        if (!block)
            return img;
        const char* reason = nullptr;
        EXPECT_TRUE(DecodeImage(block->Data(), block->Size(), img, &reason)) << member << ": " << (reason ? reason : "");
        return img;
    }
    static bool built;
    static std::string buildError;
    static std::vector<uint8_t> bytes;
    CVmfPackage package;
};
bool SystemPackage::built = false;
std::string SystemPackage::buildError;
std::vector<uint8_t> SystemPackage::bytes;

TEST_F(SystemPackage, ImagesDecodeWithTheirSizesAndForms)
{
    struct Case {
        const char* member;
        uint32_t width, height;
        ImageFileType type;
        uint32_t format;
    } cases[] = {
        {"Water0.bmp", 256, 256, ImageFileType::Bmp, PixelFormat::R8G8B8},
        {"Water0.dds", 256, 256, ImageFileType::Dds, PixelFormat::DXT5},
        {"Water1.bmp", 256, 256, ImageFileType::Bmp, PixelFormat::R8G8B8},
        {"Bubble.bmp", 64, 64, ImageFileType::Bmp, PixelFormat::R8G8B8},
        {"Bubble.dds", 64, 64, ImageFileType::Dds, PixelFormat::A8R8G8B8},
        {"LumaTool.tga", 256, 128, ImageFileType::Tga, PixelFormat::A8R8G8B8},
        {"CursorS.bmp", 32 * 5, 32 * 2, ImageFileType::Bmp, PixelFormat::R8G8B8},
        {"CursorL.bmp", 46 * 5, 46 * 2, ImageFileType::Bmp, PixelFormat::R8G8B8},
        {"LumaLogo.bmp", 616, 78, ImageFileType::Bmp, PixelFormat::R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const CImage img = Image(c.member);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.fileType, c.type);
        EXPECT_EQ(img.sourceFormat, c.format);
    }
}

TEST_F(SystemPackage, BlendingVariantsCarryTheirLightWhereTheBlendNeedsIt)
{
    // Colour-blended forms put the light in the colour (black = no change); alpha-blended forms in
    // the alpha. Corners of the bubble are outside it: nothing in either form.
    const CImage addBubble = Image("Bubble.bmp"), alphaBubble = Image("Bubble.dds");
    ASSERT_EQ(addBubble.width, 64u);
    ASSERT_EQ(alphaBubble.width, 64u);
    EXPECT_EQ(addBubble.At(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(alphaBubble.At(0, 0) >> 24, 0u);
    EXPECT_GT((addBubble.At(32, 3) >> 8) & 255, 100u);   // bright rim
    EXPECT_GT(alphaBubble.At(32, 3) >> 24, 100u);
    const CImage water = Image("Water0.bmp"), waterAlpha = Image("Water0.dds");
    uint64_t dark = 0, lit = 0;
    for (uint32_t c : water.pixels)
        ((c & 255) < 40 ? dark : lit)++;
    EXPECT_GT(dark, lit / 4) << "caustics need dark gaps to leave the scene unchanged";
    EXPECT_GT(lit, dark / 20) << "and light lines to show";
    uint32_t maxAlpha = 0;
    for (uint32_t c : waterAlpha.pixels)
        maxAlpha = std::max(maxAlpha, c >> 24);
    EXPECT_GT(maxAlpha, 128u);
    // Water0 repeats: its left and right columns continue into each other.
    long edge = 0, inner = 0;
    for (uint32_t y = 0; y < 256; ++y) {
        edge += std::abs(int(water.At(0, y) & 255) - int(water.At(255, y) & 255));
        inner += std::abs(int(water.At(127, y) & 255) - int(water.At(128, y) & 255));
    }
    EXPECT_LE(edge, inner * 3);
}

TEST_F(SystemPackage, CursorCellsAreDrawnOnPureRed)
{
    for (const auto& [member, cell] : {std::pair<const char*, uint32_t>{"CursorS.bmp", 32}, {"CursorL.bmp", 46}}) {
        SCOPED_TRACE(member);
        const CImage sheet = Image(member);
        ASSERT_EQ(sheet.width, cell * 5);
        for (uint32_t row = 0; row < 2; ++row)
            for (uint32_t col = 0; col < 5; ++col) {
                uint32_t painted = 0, red = 0;
                for (uint32_t y = 0; y < cell; ++y)
                    for (uint32_t x = 0; x < cell; ++x)
                        ((sheet.At(col * cell + x, row * cell + y) & 0xFFFFFF) == 0xFF0000 ? red : painted)++;
                EXPECT_GT(painted, cell * cell / 12) << "cell " << col << "," << row << " is empty";
                EXPECT_GT(red, cell * cell / 4) << "cell " << col << "," << row << " has no transparent surround";
                // The bottom-right corner is transparent: cursors point from the top left.
                EXPECT_EQ(sheet.At(col * cell + cell - 1, row * cell + cell - 1) & 0xFFFFFF, 0xFF0000u);
            }
        // Normal and pressed rows differ for the hand, paws and shaker.
        for (uint32_t col = 1; col < 5; ++col) {
            bool differs = false;
            for (uint32_t y = 0; y < cell && !differs; ++y)
                for (uint32_t x = 0; x < cell && !differs; ++x)
                    differs = sheet.At(col * cell + x, y) != sheet.At(col * cell + x, cell + y);
            EXPECT_TRUE(differs) << "column " << col;
        }
    }
}

TEST_F(SystemPackage, ToolBarHighlightIsBrighterOnEveryButton)
{
    const CImage bar = Image("LumaTool.tga");
    ASSERT_EQ(bar.height, 128u);
    const uint32_t ranges[4][2] = {{34, 78}, {78, 126}, {126, 178}, {178, 228}};
    for (const auto& r : ranges) {
        double normal = 0, lit = 0;
        for (uint32_t y = 12; y < 52; ++y)
            for (uint32_t x = r[0]; x < r[1]; ++x) {
                auto luma = [](uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); };
                normal += luma(bar.At(x, y));
                lit += luma(bar.At(x, y + 64));
            }
        EXPECT_GT(lit, normal * 1.05) << "button at " << r[0];
    }
    // Outside the bar's +-108 pixel hit area the picture is see-through.
    EXPECT_EQ(bar.At(5, 32) >> 24, 0u);
    EXPECT_EQ(bar.At(250, 96) >> 24, 0u);
    EXPECT_GT(bar.At(128, 32) >> 24, 100u);
}

TEST_F(SystemPackage, LogoHasFineDetailForTheRipple)
{
    const CImage logo = Image("LumaLogo.bmp");
    ASSERT_EQ(logo.width, 616u);
    // The ripple shifts pixels by a few columns: neighbouring pixels must differ noticeably across
    // most of the banner, not only at the letters.
    uint32_t textured = 0, total = 0;
    for (uint32_t y = 0; y + 1 < 78; y += 3)
        for (uint32_t x = 0; x + 2 < 616; x += 5) {
            const uint32_t a = logo.At(x, y), b = logo.At(x + 2, y + 1);
            int d = 0;
            for (int s = 0; s < 24; s += 8)
                d += std::abs(int((a >> s) & 255) - int((b >> s) & 255));
            textured += d >= 6;
            ++total;
        }
    EXPECT_GT(textured, total / 3);
}

TEST_F(SystemPackage, FoodPackageHoldsThePelletMeshAndItsTexture)
{
    const CDataBlock* block = package.Read("Food.vmf");
    ASSERT_NE(block, nullptr);
    CDataBlock foodBytes = package.Detach();
    CVmfPackage food;
    ASSERT_TRUE(food.Open("Food.vmf", kSourceMemory, foodBytes.Data(), foodBytes.Size()));
    const CDataBlock* x = food.Read("x");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(std::memcmp(x->Data(), "xof 0303txt 0032", 16), 0);
    MeshData mesh;
    const char* reason = nullptr;
    ASSERT_TRUE(ReadXFile(x->Data(), x->Size(), mesh, &reason)) << (reason ? reason : "");
    EXPECT_GT(mesh.FaceCount(), 50u);
    ASSERT_EQ(mesh.materials.size(), 1u);
    const std::string texture = mesh.materials[0].textureName;
    EXPECT_EQ(texture, "food.bmp"); // already lower case: the loader looks it up lower-cased
    float lo = 1e9f, hi = -1e9f;
    for (const Float3& p : mesh.positions) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    // Drawn at a tenth of its size: between half a unit and one and a half units on screen.
    EXPECT_GT(hi - lo, 5.0f);
    EXPECT_LT(hi - lo, 15.0f);
    const CDataBlock* tex = food.Read(texture);
    ASSERT_NE(tex, nullptr);
    CImage img;
    EXPECT_TRUE(DecodeImage(tex->Data(), tex->Size(), img));
}

TEST_F(SystemPackage, WaterSoundsAreLoopingPcmOfSeveralSeconds)
{
    for (const char* member : {"Water.wav", "WaterFrog.wav"}) {
        SCOPED_TRACE(member);
        const CDataBlock* b = package.Read(member);
        ASSERT_NE(b, nullptr);
        const uint8_t* d = b->Data();
        ASSERT_GE(b->Size(), 44u);
        EXPECT_EQ(std::memcmp(d, "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(d + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(d[20] | d[21] << 8, 1);
        EXPECT_EQ(d[34] | d[35] << 8, 16);
        const uint32_t rate = d[24] | d[25] << 8 | d[26] << 16 | uint32_t(d[27]) << 24;
        const uint32_t bytes = d[40] | d[41] << 8 | d[42] << 16 | uint32_t(d[43]) << 24;
        EXPECT_EQ(rate, 22050u);
        EXPECT_EQ(bytes + 44, b->Size());
        EXPECT_GE(bytes / (rate * 4), 6u); // at least six seconds of stereo
    }
}

TEST_F(SystemPackage, EveryMemberIsReadable)
{
    const char* members[] = {"Food.vmf",     "Water0.bmp",  "Water0.dds",  "Water1.bmp",   "Bubble.bmp",    "Bubble.dds",
                             "LumaTool.tga", "CursorS.bmp", "CursorL.bmp", "LumaLogo.bmp", "Water.wav",     "WaterFrog.wav"};
    EXPECT_EQ(package.Count(), std::size(members));
    for (const char* m : members)
        EXPECT_NE(package.Read(m), nullptr) << m;
}

TEST_F(SystemPackage, GeneratingAgainGivesTheSameBytes)
{
    std::vector<uint8_t> again;
    std::string error;
    ASSERT_TRUE(content::BuildSystemPackage(again, error)) << error;
    EXPECT_TRUE(again == bytes);
}

TEST(SystemPackageFile, IsWrittenUnderItsHeaderName)
{
    // One folder per test process (the process id is not portable; the address of a local is
    // unique enough among processes running side by side and stable within one).
    int local = 0;
    const std::string dir = std::string(LR_BINARY_DIR) + "/content_system_test_" +
                            std::to_string(reinterpret_cast<uintptr_t>(&local) & 0xFFFFFF);
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(content::WriteSystemPackage(dir, error)) << error;
    CVmfPackage p;
    ASSERT_TRUE(p.Open(dir + "/System.vmf", kSourceFile));
    EXPECT_EQ(p.HeaderName(), "System");
    EXPECT_EQ(p.Count(), 12u);
    p.Close(); // an open file cannot be removed on Windows
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
