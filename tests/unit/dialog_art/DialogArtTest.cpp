// The dialog's pictures: the right sizes and files, and each one actually shows something of its
// own (not flat, not transparent, its distinguishing colour present).
#include "content/fish/FishPackages.h"
#include "content/system/DialogArt.h"
#include "package/image/ImageDecode.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Draws the dialog's pictures in memory and judges them by counting pixels that meet a condition,
// not by comparing them with stored images. This leaves room to redraw a picture as long as its
// size, coverage and main colours hold. The last test looks at the generated files instead: their
// order, names and contents, down to the image ids in the icon groups.
int CountPixels(const content::CImage& img, const std::function<bool(uint32_t)>& match)
{
    int n = 0;
    for (uint32_t c : img.Pixels())
        n += match(c) ? 1 : 0;
    return n;
}

// The alpha limit ignores faint edge pixels. Red above 180 here and below 90 in Bluish means no
// pixel can count as both.
bool Reddish(uint32_t c)
{
    return content::AlphaOf(c) > 200 && content::RedOf(c) > 180 && content::GreenOf(c) < 90 && content::BlueOf(c) < 90;
}
bool Bluish(uint32_t c)
{
    return content::AlphaOf(c) > 200 && content::BlueOf(c) > 170 && content::RedOf(c) < 90;
}

TEST(DialogArt, RandomFishIconIsAnOpaqueSpeciesSizedPicture)
{
    const content::CImage icon = content::RandomFishIcon();
    ASSERT_EQ(icon.Width(), kFishIconWidth);
    ASSERT_EQ(icon.Height(), kFishIconHeight);
    EXPECT_EQ(CountPixels(icon, [](uint32_t c) { return content::AlphaOf(c) != 255; }), 0);
    // A set keeps each colour once, so its size is the number of different colours; a flat or
    // nearly flat picture stays under 200.
    std::set<uint32_t> colours(icon.Pixels().begin(), icon.Pixels().end());
    EXPECT_GT(colours.size(), 200u);
    // The question mark: a solid patch of white, large enough to read at a glance.
    const int white = CountPixels(icon, [](uint32_t c) {
        return content::RedOf(c) > 240 && content::GreenOf(c) > 240 && content::BlueOf(c) > 240;
    });
    // At least a fortieth of the area, or 2.5 %, must be nearly white. The count does not check
    // that the pixels lie together.
    EXPECT_GT(white, icon.Width() * icon.Height() / 40);
}

TEST(DialogArt, SpeakerIconsShowTheirOwnSymbolOnClearCorners)
{
    // Holds the drawing function, so one loop can draw both icons at every side length, and each
    // icon's accent is the colour the other must lack.
    struct Case {
        const char* name;
        std::function<content::CImage(int)> draw;
        std::function<bool(uint32_t)> accent; // the red cross or the blue waves
        std::function<bool(uint32_t)> absent;
    };
    const Case cases[] = {
        {"mute", content::MuteIcon, Reddish, Bluish},
        {"volume", content::VolumeIcon, Bluish, Reddish},
    };
    for (const Case& c : cases)
        for (int side : content::kDialogIconSides) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(side));
            const content::CImage icon = c.draw(side);
            ASSERT_EQ(icon.Width(), side);
            ASSERT_EQ(icon.Height(), side);
            // The loop value is an x position in row 0, so the two top corners are tested.
            for (int corner : {0, side - 1})
                EXPECT_EQ(content::AlphaOf(icon.Get(corner, 0)), 0);
            // Half-transparent and stronger pixels count as drawn. For a side of 16 there must be
            // more than 42 and fewer than 192 of them, and at least 8 in the accent colour.
            const int opaque = CountPixels(icon, [](uint32_t p) { return content::AlphaOf(p) >= 128; });
            EXPECT_GT(opaque, side * side / 6);
            EXPECT_LT(opaque, side * side * 3 / 4);
            EXPECT_GE(CountPixels(icon, c.accent), side / 2);
            EXPECT_EQ(CountPixels(icon, c.absent), 0);
        }
}

TEST(DialogArt, FilesAreTheResourceScriptsNamesAndDecode)
{
    const auto files = content::DialogArtFiles();
    // The order matters, because the checks below use fixed positions: 0 is the bitmap, 1 and 5
    // are the icons, 4 and 8 their groups.
    const char* names[] = {"FishRandom.bmp", "Mute.ico", "Mute16.iconimage", "Mute32.iconimage", "Mute.icongroup",
                           "Volume.ico", "Volume16.iconimage", "Volume32.iconimage", "Volume.icongroup",
                           "Tidewick.bmp"};
    // The music page's pictures follow these (tests/unit/dialog_music).
    ASSERT_GE(files.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(files[i].name, names[i]);
        EXPECT_FALSE(files[i].bytes.empty()) << names[i];
    }
    CImage bmp;
    ASSERT_TRUE(DecodeBmp(files[0].bytes.data(), files[0].bytes.size(), bmp));
    EXPECT_EQ(bmp.width, uint32_t(kFishIconWidth));
    // The group directories name the image ids the resource script gives (icon id * 10 + 1, + 2).
    for (const auto& [index, id] : {std::pair{4, content::kMuteIconId}, std::pair{8, content::kVolumeIconId}}) {
        const content::Bytes& group = files[size_t(index)].bytes;
        // An icon group is a 6-byte header followed by 14 bytes for each image.
        ASSERT_EQ(group.size(), 6u + 14u * std::size(content::kDialogIconSides));
        // The image id is in the last two bytes of an entry, low byte first. For the second image,
        // n is 1, they are at 32 and 33 and must hold id * 10 + 2.
        for (size_t n = 0; n < std::size(content::kDialogIconSides); ++n)
            EXPECT_EQ(group[6 + 14 * n + 12] | group[6 + 14 * n + 13] << 8, id * 10 + 1 + int(n));
    }
    // Catches the same drawing being written out under both names.
    EXPECT_NE(files[1].bytes, files[5].bytes);
}

} // namespace
