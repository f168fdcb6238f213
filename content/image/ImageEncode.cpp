/*
 * Turns a CImage into the bytes of a bitmap, icon, TGA, DDS or PNG file. The encoders first turn
 * away sizes they cannot write by returning an empty vector, then append header and pixels front
 * to back. Nothing already written is patched later, so sizes and offsets are worked out in
 * advance and must agree with what the row loops then append. Multi-byte numbers go through Put16
 * and Put32, low byte first. Bitmaps, icons and TGA walk the rows from the bottom up, while DDS
 * and PNG keep the picture's top-down order. The two stb libraries are compiled into this unit as
 * static code and do the DXT block compression and the PNG writing.
 */
#include "content/image/ImageEncode.h"

#include <algorithm>
#include <cstring>
#include <map>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include "stb_dxt.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace content {

namespace {

void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Low half first, so a pixel 0xAARRGGBB lands as blue, green, red, alpha. The 32-bit writers rely
// on this and pass pixels through unchanged.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// File header and 40-byte information header; the caller appends palette and rows.
void PutBmpHeaders(Bytes& b, int w, int h, int bits, uint32_t paletteEntries)
{
    // Rounds the row's bits up to whole 32-bit words and must give the same length as PadRow.
    // Width 5 at 24 bits is 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes: 15 of pixels and 1
    // of padding.
    const uint32_t rowBytes = ((uint32_t(w) * bits + 31) / 32) * 4;
    const uint32_t imageSize = rowBytes * uint32_t(h);
    // Pixels start after the 14-byte file header, the information header and 4 bytes per palette
    // entry, so a full 256-colour table puts them at 1078.
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + imageSize);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h)); // positive: bottom-up
    Put16(b, 1);
    Put16(b, uint32_t(bits));
    Put32(b, 0); // BI_RGB
    Put32(b, imageSize);
    Put32(b, 2835); // 72 dpi
    Put32(b, 2835);
    Put32(b, paletteEntries);
    Put32(b, 0);
}

// Pads relative to the start of the row, not of the buffer: the headers before it are 54 bytes,
// which is not a multiple of 4.
void PadRow(Bytes& b, size_t rowStart)
{
    while ((b.size() - rowStart) % 4)
        b.push_back(0);
}

} // namespace

Bytes EncodeBmp24(const CImage& img)
{
    Bytes b;
    if (img.Empty())
        return b;
    PutBmpHeaders(b, img.Width(), img.Height(), 24, 0);
    for (int y = img.Height() - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t c = img.Get(x, y);
            b.push_back(uint8_t(BlueOf(c)));
            b.push_back(uint8_t(GreenOf(c)));
            b.push_back(uint8_t(RedOf(c)));
        }
        PadRow(b, start);
    }
    return b;
}

Bytes EncodeBmp32(const CImage& img)
{
    Bytes b;
    if (img.Empty())
        return b;
    PutBmpHeaders(b, img.Width(), img.Height(), 32, 0);
    // Four bytes per pixel already make each row a multiple of 4, so no padding step is needed.
    for (int y = img.Height() - 1; y >= 0; --y)
        for (int x = 0; x < img.Width(); ++x)
            Put32(b, img.Get(x, y));
    return b;
}

Bytes EncodeBmp8(const CImage& img)
{
    Bytes b;
    if (img.Empty())
        return b;
    std::vector<uint32_t> palette;
    std::map<uint32_t, uint8_t> index;
    // The first pass only collects colours, because the palette and its size have to be written
    // before any row. Alpha is masked off, so pixels that differ only in alpha share an entry.
    for (uint32_t c : img.Pixels()) {
        const uint32_t rgb = c & 0xFFFFFF;
        if (index.count(rgb))
            continue;
        // Tested only when a new colour turns up, so exactly 256 colours pass and the 257th gives
        // the empty result. It also keeps the index within a uint8_t.
        if (palette.size() == 256)
            return {};
        index[rgb] = uint8_t(palette.size());
        palette.push_back(rgb);
    }
    PutBmpHeaders(b, img.Width(), img.Height(), 8, uint32_t(palette.size()));
    for (uint32_t rgb : palette)
        Put32(b, rgb); // blue, green, red, 0
    for (int y = img.Height() - 1; y >= 0; --y) {
        const size_t start = b.size();
        // Uses the same mask as the first pass, so each lookup finds an existing entry and
        // operator[] adds none.
        for (int x = 0; x < img.Width(); ++x)
            b.push_back(index[img.Get(x, y) & 0xFFFFFF]);
        PadRow(b, start);
    }
    return b;
}

namespace {
bool IconSidesFit(const std::vector<CImage>& sizes)
{
    // The directory stores the count in 16 bits, and each side in one byte where 0 stands for 256.
    // Both icon writers depend on this check before they write an entry.
    if (sizes.empty() || sizes.size() > 0xFFFF)
        return false;
    for (const CImage& img : sizes)
        if (img.Empty() || img.Width() > 256 || img.Height() > 256)
            return false;
    return true;
}

// Width, height (256 written as 0), no palette, one plane, 32 bits, the image's size; the file and
// the group directory both start their entries so.
void PutIconEntryStart(Bytes& b, const CImage& img, uint32_t imageBytes)
{
    b.push_back(uint8_t(img.Width() & 255));
    b.push_back(uint8_t(img.Height() & 255));
    b.push_back(0);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, imageBytes);
}

void PutIconDirectoryHeader(Bytes& b, size_t count)
{
    Put16(b, 0); // reserved
    Put16(b, 1); // icon (2 would be a cursor)
    Put16(b, uint32_t(count));
}
} // namespace

Bytes EncodeIconImage(const CImage& img)
{
    Bytes b;
    if (img.Empty() || img.Width() > 256 || img.Height() > 256)
        return b;
    const int w = img.Width(), h = img.Height();
    // One bit per pixel, rounded up to 4 bytes: width 48 needs 6 bytes of mask and takes (48 + 31)
    // / 32 = 2 words, so 8.
    const uint32_t maskRowBytes = ((uint32_t(w) + 31) / 32) * 4;
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h * 2));
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, 0); // BI_RGB
    // Colour and mask bytes together, without the header. For 16 x 16 that is 1024 + 4 * 16 =
    // 1088, and the whole image is 1128 bytes long.
    Put32(b, uint32_t(w * h) * 4 + maskRowBytes * uint32_t(h));
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            Put32(b, img.Get(x, y));
    for (int y = h - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x0 = 0; x0 < w; x0 += 8) {
            uint8_t bits = 0;
            // The last byte of a row may cover fewer than 8 pixels. At width 20 it holds pixels 16
            // to 19 in its high four bits and leaves the rest 0.
            for (int x = x0; x < std::min(w, x0 + 8); ++x)
                if (AlphaOf(img.Get(x, y)) < 128)
                    bits |= uint8_t(0x80 >> (x - x0)); // leftmost pixel in the high bit
            b.push_back(bits);
        }
        PadRow(b, start);
    }
    return b;
}

Bytes EncodeIco(const std::vector<CImage>& sizes)
{
    if (!IconSidesFit(sizes))
        return {};
    // Images are encoded before the directory is written, since each entry needs the length of its
    // image and the offset that follows from the earlier ones.
    std::vector<Bytes> images;
    for (const CImage& img : sizes)
        images.push_back(EncodeIconImage(img));
    Bytes b;
    PutIconDirectoryHeader(b, sizes.size());
    // The first image follows the 6-byte header and the 16-byte entries. With two 16 x 16 images
    // they start at 38 and at 38 + 1128 = 1166.
    uint32_t offset = 6 + 16 * uint32_t(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        PutIconEntryStart(b, sizes[i], uint32_t(images[i].size()));
        Put32(b, offset);
        offset += uint32_t(images[i].size());
    }
    // Must run in the same order as the entries, or the offsets point at the wrong images.
    for (const Bytes& image : images)
        b.insert(b.end(), image.begin(), image.end());
    return b;
}

Bytes EncodeIconGroup(const std::vector<CImage>& sizes, uint16_t firstId)
{
    // The last id, firstId + count - 1, must still fit 16 bits: 65535 works for one image but not
    // for two. IconSidesFit comes first and rules out a count of 0, so the subtraction cannot
    // wrap.
    if (!IconSidesFit(sizes) || firstId == 0 || firstId + sizes.size() - 1 > 0xFFFF)
        return {};
    Bytes b;
    PutIconDirectoryHeader(b, sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // The image is encoded here just for its length. The caller stores the EncodeIconImage
        // bytes separately under the matching id.
        PutIconEntryStart(b, sizes[i], uint32_t(EncodeIconImage(sizes[i]).size()));
        Put16(b, uint32_t(firstId + i));
    }
    return b;
}

Bytes EncodeTga(const CImage& img, bool withAlpha, bool rle)
{
    Bytes b;
    if (img.Empty() || img.Width() > 0xFFFF || img.Height() > 0xFFFF)
        return b;
    const int bpp = withAlpha ? 4 : 3;
    b.push_back(0); // no image id
    b.push_back(0); // no colour map
    b.push_back(rle ? 10 : 2);
    for (int i = 0; i < 5; ++i)
        b.push_back(0); // colour map origin, length and entry size: no colour map
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(img.Width()));
    Put16(b, uint32_t(img.Height()));
    b.push_back(uint8_t(bpp * 8));
    b.push_back(withAlpha ? 8 : 0); // alpha bits; origin bottom left
    auto pixel = [&](uint32_t c) {
        b.push_back(uint8_t(BlueOf(c)));
        b.push_back(uint8_t(GreenOf(c)));
        b.push_back(uint8_t(RedOf(c)));
        if (withAlpha)
            b.push_back(uint8_t(AlphaOf(c)));
    };
    // Without alpha, pixels that differ only in alpha are written as the same bytes, so they may
    // share a run.
    const uint32_t mask = withAlpha ? 0xFFFFFFFFu : 0xFFFFFFu;
    for (int y = img.Height() - 1; y >= 0; --y) {
        if (!rle) {
            for (int x = 0; x < img.Width(); ++x)
                pixel(img.Get(x, y));
            continue;
        }
        // Packets never cross a row, as many readers expect.
        int x = 0;
        const int w = img.Width();
        while (x < w) {
            int run = 1;
            // A packet covers at most 128 pixels, because its header byte keeps the length minus
            // one in 7 bits. The high bit marks a run, so a run of 3 is written as 0x82.
            while (x + run < w && run < 128 && (img.Get(x + run, y) & mask) == (img.Get(x, y) & mask))
                ++run;
            if (run > 1) {
                b.push_back(uint8_t(0x80 | (run - 1)));
                pixel(img.Get(x, y));
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet stops before a pixel that equals its right neighbour, leaving that pair
            // to start a run. A row A B B B becomes 0x00 A, then 0x82 B. The last pixel of a row
            // has no neighbour to compare and joins the raw packet.
            while (x + raw < w && raw < 128 &&
                   !(x + raw + 1 < w && (img.Get(x + raw, y) & mask) == (img.Get(x + raw + 1, y) & mask)))
                ++raw;
            b.push_back(uint8_t(raw - 1));
            for (int k = 0; k < raw; ++k)
                pixel(img.Get(x + k, y));
            x += raw;
        }
    }
    return b;
}

namespace {

void CompressLevel(Bytes& out, const CImage& img, DdsFormat format)
{
    // Steps through whole 4 x 4 blocks, so a level 5 pixels wide gives 2 blocks per row. The (w +
    // 3) / 4 in EncodeDds counts the same blocks.
    for (int by = 0; by < img.Height(); by += 4) {
        for (int bx = 0; bx < img.Width(); bx += 4) {
            uint8_t rgba[64];
            uint8_t alpha[16];
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    // Blocks overhanging a small level repeat its edge pixels.
                    const uint32_t c = img.Get(std::min(bx + i, img.Width() - 1), std::min(by + j, img.Height() - 1));
                    uint8_t* p = rgba + (j * 4 + i) * 4;
                    p[0] = uint8_t(RedOf(c));
                    p[1] = uint8_t(GreenOf(c));
                    p[2] = uint8_t(BlueOf(c));
                    p[3] = uint8_t(AlphaOf(c));
                    alpha[j * 4 + i] = p[3];
                }
            uint8_t block[16];
            switch (format) {
            case DdsFormat::Dxt1:
                // With the alpha argument at 0, stb writes only the 8-byte colour block, and the
                // picture's alpha is not stored.
                stb_compress_dxt_block(block, rgba, 0, STB_DXT_HIGHQUAL);
                out.insert(out.end(), block, block + 8);
                break;
            case DdsFormat::Dxt3:
                // Explicit alpha: 4 bits per pixel, low nibble first, rounded from 8 bits.
                for (int k = 0; k < 16; k += 2) {
                    // Adding 127 rounds to the nearest of 16 steps: alpha 128 gives (1920 + 127) /
                    // 255 = 8, and 255 gives 15.
                    const int lo = (alpha[k] * 15 + 127) / 255, hi = (alpha[k + 1] * 15 + 127) / 255;
                    out.push_back(uint8_t(lo | (hi << 4)));
                }
                stb_compress_dxt_block(block, rgba, 0, STB_DXT_HIGHQUAL);
                out.insert(out.end(), block, block + 8);
                break;
            case DdsFormat::Dxt5:
                // With the alpha argument at 1, stb writes 8 bytes of interpolated alpha followed
                // by the 8-byte colour block.
                stb_compress_dxt_block(block, rgba, 1, STB_DXT_HIGHQUAL);
                out.insert(out.end(), block, block + 16);
                break;
            case DdsFormat::A8R8G8B8:
                // EncodeDds writes this format itself and does not call here for it.
                break;
            }
        }
    }
}

} // namespace

Bytes EncodeDds(const CImage& img, DdsFormat format, bool mipmaps)
{
    Bytes b;
    if (img.Empty())
        return b;
    const int w = img.Width(), h = img.Height();
    // Counts the halvings until the longer side reaches 1: 8 x 2 gives 8, 4, 2, 1, so 4 levels.
    // The rounding has to match Halved, which makes the levels below.
    int levels = 1;
    if (mipmaps)
        for (int s = std::max(w, h); s > 1; s = (s + 1) / 2)
            ++levels;
    const bool compressed = format != DdsFormat::A8R8G8B8;
    const uint32_t blockBytes = format == DdsFormat::Dxt1 ? 8 : 16;
    // Covers the top level only. A compressed picture gives its full size, 4 * 4 * 8 = 128 for a
    // 16 x 16 Dxt1, while an uncompressed one gives the bytes of one row.
    const uint32_t topSize = compressed ? uint32_t((w + 3) / 4) * uint32_t((h + 3) / 4) * blockBytes : uint32_t(w) * 4;

    Put32(b, 0x20534444); // "DDS "
    Put32(b, 124);
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
    flags |= compressed ? 0x80000 : 0x8;      // linear size or pitch
    if (levels > 1)
        flags |= 0x20000;
    Put32(b, flags);
    Put32(b, uint32_t(h));
    Put32(b, uint32_t(w));
    Put32(b, topSize);
    Put32(b, 0); // depth
    Put32(b, levels > 1 ? uint32_t(levels) : 0);
    for (int i = 0; i < 11; ++i)
        Put32(b, 0);
    // Pixel format.
    Put32(b, 32);
    if (compressed) {
        Put32(b, 0x4); // four-character code
        // "DXT1", "DXT3" or "DXT5" as a little-endian four-character code.
        const uint32_t digit = format == DdsFormat::Dxt1 ? '1' : format == DdsFormat::Dxt3 ? '3' : '5';
        // The digit sits in the top byte because Put32 writes that byte last, after D, X and T.
        Put32(b, 0x00545844u | (digit << 24));
        // Bit count and the four channel masks have no meaning here, but the pixel format block
        // must keep its 32 bytes.
        for (int i = 0; i < 5; ++i)
            Put32(b, 0);
    } else {
        Put32(b, 0x41); // RGB with alpha
        Put32(b, 0);
        Put32(b, 32);
        Put32(b, 0x00FF0000);
        Put32(b, 0x0000FF00);
        Put32(b, 0x000000FF);
        Put32(b, 0xFF000000);
    }
    uint32_t caps = 0x1000; // texture
    if (levels > 1)
        caps |= 0x8 | 0x400000; // complex, mip map
    Put32(b, caps);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);

    // A working copy, since each level is made from the one before it and replaces it.
    CImage level = img;
    for (int l = 0; l < levels; ++l) {
        if (compressed) {
            CompressLevel(b, level, format);
        } else {
            for (uint32_t c : level.Pixels())
                Put32(b, c); // blue, green, red, alpha in memory order
        }
        if (l + 1 < levels)
            level = level.Halved();
    }
    return b;
}

namespace {
// Callback for the stb writer, whose context is the output vector. It appends, so the data may
// arrive in one piece or several.
void AppendToBytes(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

Bytes EncodePng(const CImage& img)
{
    Bytes out;
    if (img.Empty())
        return out;
    std::vector<uint8_t> rgba(size_t(img.Width()) * img.Height() * 4);
    for (size_t i = 0; i < img.Pixels().size(); ++i) {
        const uint32_t c = img.Pixels()[i];
        rgba[i * 4 + 0] = uint8_t(RedOf(c));
        rgba[i * 4 + 1] = uint8_t(GreenOf(c));
        rgba[i * 4 + 2] = uint8_t(BlueOf(c));
        rgba[i * 4 + 3] = uint8_t(AlphaOf(c));
    }
    // On failure whatever was already appended is dropped, so the caller sees the usual empty
    // result.
    if (!stbi_write_png_to_func(AppendToBytes, &out, img.Width(), img.Height(), 4, rgba.data(), img.Width() * 4))
        out.clear();
    return out;
}

} // namespace content
