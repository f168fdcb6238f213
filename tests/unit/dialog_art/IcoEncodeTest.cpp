// The icon encoder against the layout Windows reads: the directory, one 32-bit image per entry with
// a doubled height, the colour rows (checked through the program's own BMP decoder) and the AND mask.
#include "content/image/ImageEncode.h"
#include "content/image/Noise.h"
#include "package/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

uint32_t Read16(const content::Bytes& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Read32(const content::Bytes& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

// Noise in every channel, with alpha spread over the whole range so the mask threshold shows.
content::CImage NoisePicture(int w, int h, uint32_t seed)
{
    content::CImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y, uint32_t(content::HashUnit(seed, x, y) * 4294967295.0));
    return img;
}

// The image of one entry as a stand-alone BMP: a file header in front and the colour rows' height.
content::Bytes AsBmpFile(const content::Bytes& ico, size_t offset, size_t size)
{
    content::Bytes bmp = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp.push_back(uint8_t(v >> (8 * i)));
    };
    put32(uint32_t(14 + size));
    put32(0);
    put32(14 + 40);
    bmp.insert(bmp.end(), ico.begin() + long(offset), ico.begin() + long(offset + size));
    const uint32_t halfHeight = Read32(bmp, 14 + 8) / 2;
    for (int i = 0; i < 4; ++i)
        bmp[14 + 8 + size_t(i)] = uint8_t(halfHeight >> (8 * i));
    return bmp;
}

TEST(IcoEncode, WritesEveryImageAsWindowsReadsIt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sides;
    };
    const Case cases[] = {
        {"dialog sizes", {{16, 16}, {32, 32}}},
        {"one pixel", {{1, 1}}},
        {"largest, side written as 0", {{256, 256}}},
        {"odd width pads the mask rows", {{37, 3}, {9, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<content::CImage> pictures;
        for (const auto& [w, h] : c.sides)
            pictures.push_back(NoisePicture(w, h, uint32_t(pictures.size() + 7)));
        const content::Bytes ico = content::EncodeIco(pictures);
        ASSERT_GE(ico.size(), 6u + 16u * pictures.size());
        EXPECT_EQ(Read16(ico, 0), 0u); // reserved
        EXPECT_EQ(Read16(ico, 2), 1u); // icon, not cursor
        ASSERT_EQ(Read16(ico, 4), pictures.size());
        size_t expectedOffset = 6 + 16 * pictures.size();
        for (size_t n = 0; n < pictures.size(); ++n) {
            SCOPED_TRACE(n);
            const content::CImage& pic = pictures[n];
            const size_t e = 6 + 16 * n;
            EXPECT_EQ(ico[e], uint8_t(pic.Width() & 255));
            EXPECT_EQ(ico[e + 1], uint8_t(pic.Height() & 255));
            EXPECT_EQ(ico[e + 2], 0u); // no palette
            EXPECT_EQ(Read16(ico, e + 4), 1u);
            EXPECT_EQ(Read16(ico, e + 6), 32u);
            const size_t size = Read32(ico, e + 8), offset = Read32(ico, e + 12);
            EXPECT_EQ(offset, expectedOffset); // images follow the directory in entry order
            ASSERT_LE(offset + size, ico.size());
            expectedOffset = offset + size;

            ASSERT_EQ(Read32(ico, offset), 40u);
            EXPECT_EQ(Read32(ico, offset + 4), uint32_t(pic.Width()));
            EXPECT_EQ(Read32(ico, offset + 8), uint32_t(pic.Height() * 2));
            const content::Bytes bmp = AsBmpFile(ico, offset, size);
            CImage decoded;
            const char* reason = nullptr;
            ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), decoded, &reason)) << (reason ? reason : "");
            ASSERT_EQ(decoded.width, uint32_t(pic.Width()));
            ASSERT_EQ(decoded.height, uint32_t(pic.Height()));
            const size_t colourBytes = size_t(pic.Width() * pic.Height()) * 4;
            const size_t maskRow = size_t((pic.Width() + 31) / 32) * 4;
            ASSERT_EQ(size, 40 + colourBytes + maskRow * size_t(pic.Height()));
            for (int y = 0; y < pic.Height(); ++y)
                for (int x = 0; x < pic.Width(); ++x) {
                    const uint32_t want = pic.Get(x, y);
                    ASSERT_EQ(decoded.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF, want & 0xFFFFFF) << x << "," << y;
                    // The decoder reads 32-bit BMPs as X8R8G8B8, so alpha is checked in place.
                    const size_t row = size_t(pic.Height() - 1 - y);
                    const size_t pixel = offset + 40 + (row * size_t(pic.Width()) + size_t(x)) * 4;
                    ASSERT_EQ(ico[pixel + 3], want >> 24) << x << "," << y;
                    const uint8_t maskByte = ico[offset + 40 + colourBytes + row * maskRow + size_t(x / 8)];
                    const bool transparent = (maskByte >> (7 - x % 8)) & 1;
                    ASSERT_EQ(transparent, (want >> 24) < 128) << x << "," << y;
                }
        }
        EXPECT_EQ(expectedOffset, ico.size());
    }
}

// The resource form holds the very images of the file, named by id in a directory of 14-byte entries.
TEST(IcoEncode, GroupNamesTheImagesOfTheFileById)
{
    const std::vector<content::CImage> pictures = {NoisePicture(16, 16, 1), NoisePicture(32, 32, 2), NoisePicture(256, 256, 3)};
    const content::Bytes ico = content::EncodeIco(pictures);
    const content::Bytes group = content::EncodeIconGroup(pictures, 2081);
    ASSERT_EQ(group.size(), 6u + 14u * pictures.size());
    EXPECT_TRUE(std::equal(group.begin(), group.begin() + 6, ico.begin())); // same header
    for (size_t n = 0; n < pictures.size(); ++n) {
        SCOPED_TRACE(n);
        const size_t g = 6 + 14 * n, e = 6 + 16 * n;
        // Sides, palette, planes, bits and size as in the file's entry; then the id, not an offset.
        EXPECT_TRUE(std::equal(group.begin() + long(g), group.begin() + long(g + 12), ico.begin() + long(e)));
        EXPECT_EQ(Read16(group, g + 12), 2081u + n);
        const content::Bytes image = content::EncodeIconImage(pictures[n]);
        ASSERT_EQ(image.size(), Read32(ico, e + 8));
        EXPECT_TRUE(std::equal(image.begin(), image.end(), ico.begin() + long(Read32(ico, e + 12))));
    }
}

TEST(IcoEncode, RefusesWhatAnIconCannotHold)
{
    const std::vector<content::CImage> refused[] = {
        {},
        {content::CImage()},
        {content::CImage(16, 16), content::CImage(257, 16)},
        {content::CImage(16, 300)},
    };
    for (const auto& pictures : refused) {
        EXPECT_TRUE(content::EncodeIco(pictures).empty()) << pictures.size();
        EXPECT_TRUE(content::EncodeIconGroup(pictures, 1).empty()) << pictures.size();
    }
    EXPECT_TRUE(content::EncodeIconImage(content::CImage(300, 16)).empty());
    // Ids are 1 to 65535 and every image needs its own.
    const std::vector<content::CImage> two = {content::CImage(16, 16), content::CImage(32, 32)};
    EXPECT_TRUE(content::EncodeIconGroup(two, 0).empty());
    EXPECT_TRUE(content::EncodeIconGroup(two, 65535).empty());
    EXPECT_FALSE(content::EncodeIconGroup(two, 65534).empty());
}

} // namespace
