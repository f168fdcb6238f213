// The content encoders against the program's own image decoders: every form decodes to the
// picture that was written (exactly for the uncompressed forms, closely for DXT).
#include "content/image/ImageEncode.h"
#include "content/image/Noise.h"
#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// A picture with gradients, noise and varying alpha, so row order, channel order and alpha all
// show in the comparison. Odd width exercises row padding.
// Smooth pictures suit block compression (no per-pixel noise, which DXT cannot hold).
content::CImage TestPicture(int w, int h, bool smooth = false)
{
    content::CImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int blue = smooth ? ((x + y) * 255) / (w + h) : int(content::HashUnit(5, x, y) * 255);
            img.Set(x, y, content::Argb(smooth ? 255 - (y * 200) / h : 40 + x % 7 * 30, (x * 255) / w, (y * 255) / h, blue));
        }
    return img;
}

struct Case {
    const char* name;
    std::function<content::Bytes(const content::CImage&)> encode;
    bool keepsAlpha;
    int tolerance; // per channel
    uint32_t format;
};

TEST(ContentImageEncode, DecodesToTheSamePicture)
{
    const Case cases[] = {
        {"bmp24", [](const content::CImage& i) { return content::EncodeBmp24(i); }, false, 0, PixelFormat::R8G8B8},
        {"bmp32", [](const content::CImage& i) { return content::EncodeBmp32(i); }, false, 0, PixelFormat::X8R8G8B8},
        {"tga24", [](const content::CImage& i) { return content::EncodeTga(i, false); }, false, 0, PixelFormat::R8G8B8},
        {"tga32", [](const content::CImage& i) { return content::EncodeTga(i, true); }, true, 0, PixelFormat::A8R8G8B8},
        {"tga32 rle", [](const content::CImage& i) { return content::EncodeTga(i, true, true); }, true, 0, PixelFormat::A8R8G8B8},
        {"dds argb", [](const content::CImage& i) { return content::EncodeDds(i, content::DdsFormat::A8R8G8B8); }, true, 0, PixelFormat::A8R8G8B8},
        {"dds dxt1", [](const content::CImage& i) { return content::EncodeDds(i, content::DdsFormat::Dxt1); }, false, 40, PixelFormat::DXT1},
        {"dds dxt3", [](const content::CImage& i) { return content::EncodeDds(i, content::DdsFormat::Dxt3); }, true, 40, PixelFormat::DXT3},
        {"dds dxt5", [](const content::CImage& i) { return content::EncodeDds(i, content::DdsFormat::Dxt5); }, true, 40, PixelFormat::DXT5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool dxt = c.tolerance > 0;
        // DXT sides must be multiples of 4; the others take an odd width.
        const content::CImage src = TestPicture(dxt ? 20 : 19, 12, dxt);
        const content::Bytes bytes = c.encode(src);
        ASSERT_FALSE(bytes.empty());
        CImage out;
        const char* reason = nullptr;
        ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), out, &reason)) << (reason ? reason : "");
        ASSERT_EQ(out.width, uint32_t(src.Width()));
        ASSERT_EQ(out.height, uint32_t(src.Height()));
        EXPECT_EQ(out.sourceFormat, c.format);
        int worst = 0;
        for (int y = 0; y < src.Height(); ++y)
            for (int x = 0; x < src.Width(); ++x) {
                const uint32_t a = src.Get(x, y), b = out.At(uint32_t(x), uint32_t(y));
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
                if (c.keepsAlpha && !dxt) {
                    EXPECT_EQ(a >> 24, b >> 24) << x << "," << y;
                }
            }
        EXPECT_LE(worst, c.tolerance);
        if (dxt && c.keepsAlpha) { // alpha survives within the format's steps (4 bits for DXT3)
            for (int y = 0; y < src.Height(); ++y)
                for (int x = 0; x < src.Width(); ++x)
                    EXPECT_NEAR(double(src.Get(x, y) >> 24), double(out.At(uint32_t(x), uint32_t(y)) >> 24), 18.0);
        }
    }
}

TEST(ContentImageEncode, PalettisedBmpKeepsColoursAndRefusesTooMany)
{
    content::CImage few(9, 5, content::Rgb(255, 0, 0));
    few.Set(3, 1, content::Rgb(1, 2, 3));
    few.Set(8, 4, content::Rgb(200, 100, 50));
    const content::Bytes bytes = content::EncodeBmp8(few);
    CImage out;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.sourceFormat, PixelFormat::P8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF, few.Get(x, y) & 0xFFFFFF);
    EXPECT_TRUE(content::EncodeBmp8(TestPicture(40, 40)).empty());
}

TEST(ContentImageEncode, DdsMipChainIsCompleteAndTopLevelFirst)
{
    const content::CImage src = TestPicture(64, 32);
    const content::Bytes bytes = content::EncodeDds(src, content::DdsFormat::Dxt5, true);
    CImage out;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.mipLevels, 7u); // 64, 32, 16, 8, 4, 2, 1
    // Header 128 bytes, then 16 bytes per 4 x 4 block of every level (small levels take one block).
    size_t blocks = 0;
    for (int w = 64, h = 32; w >= 1 || h >= 1; w /= 2, h /= 2) {
        blocks += size_t((std::max(w, 1) + 3) / 4) * size_t((std::max(h, 1) + 3) / 4);
        if (w <= 1 && h <= 1)
            break;
    }
    EXPECT_EQ(bytes.size(), 128 + blocks * 16);
}

} // namespace
