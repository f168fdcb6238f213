#include "dialog/MusicPageRules.h"

#include "content/system/MusicPageArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(MusicPageRules, PlayTimeTexts) {
  const struct {
    int playTime;
    const char* text;
    bool problem;
  } cases[] = {
      {-4, "Failure", true},   {-3, "no memory", true}, {-2, "unsupported", true}, {-1, "not found", true},
      {0, "00:00", false},     {65, "01:05", false},    {3599, "59:59", false},    {3600, "01:00:00", false},
      {3725, "01:02:05", false}, {36000 + 59, "10:00:59", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayTimeText(c.playTime), c.text) << c.playTime;
    EXPECT_EQ(IsProblemText(PlayTimeText(c.playTime)), c.problem) << c.playTime;
  }
}

TEST(MusicPageRules, FileNamePart) {
  EXPECT_EQ(FileNamePart("C:\\Music\\a b.mp3"), "a b.mp3");
  EXPECT_EQ(FileNamePart("/tmp/x/y.wav"), "y.wav");
  EXPECT_EQ(FileNamePart("plain.ogg"), "plain.ogg");
  EXPECT_EQ(FileNamePart("C:\\dir\\"), "");
}

TEST(MusicPageRules, SelectionAfterRemove) {
  const struct {
    int removed, remaining, selected;
  } cases[] = {
      {4, 4, 3},   // the last of five: the new last row
      {2, 4, 2},   // the row that moved up
      {0, 4, 0},   // row 0 stays row 0
      {0, 0, -1},  // the only row: nothing left to select
      {-1, 3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectionAfterRemove(c.removed, c.remaining), c.selected) << c.removed;
}

TEST(MusicPageRules, VolumeSliderFollowsPause) {
  AppSettings s{};
  s.musicPaused = 0;
  EXPECT_TRUE(MusicVolumeSliderEnabled(s));
  s.musicPaused = 1;
  EXPECT_FALSE(MusicVolumeSliderEnabled(s));
}

TEST(MusicPageRules, ResumeRule) {
  const struct {
    uint8_t before;
    int current;
    uint8_t after;
  } cases[] = {
      {0, 3, 0},      // repeat off: untouched
      {1, -1, 1},     // no current track: untouched
      {1, 3, 4},      // index + 1
      {9, 0, 1},
      {1, 254, 255},  // the largest index a byte holds
      {1, 255, 1},    // beyond a byte: kept rather than wrapped to 0
  };
  for (const auto& c : cases) {
    AppSettings s{};
    s.repeatSelected = c.before;
    ApplyResumeRule(s, c.current);
    EXPECT_EQ(s.repeatSelected, c.after) << int(c.before) << " " << c.current;
  }
}

TEST(MusicPageRules, SecondsOfProbeLength) {
  EXPECT_EQ(SecondsOf100ns(0), 0);
  EXPECT_EQ(SecondsOf100ns(-5), 0);
  EXPECT_EQ(SecondsOf100ns(37259999999LL), 3725);
}

TEST(MusicPageArt, ButtonsAreKeyedGlyphsAndIconsAreListed)
{
    for (auto which : {content::EMusicButton::AddFile, content::EMusicButton::AddList, content::EMusicButton::AddDirs,
                       content::EMusicButton::DelFile, content::EMusicButton::DelAlls}) {
        const content::CImage img = content::MusicButtonBitmap(which);
        ASSERT_EQ(img.Width(), 32);
        ASSERT_EQ(img.Height(), 30);
        int key = 0, glyph = 0;
        for (uint32_t c : img.Pixels()) {
            EXPECT_EQ(c >> 24, 0xFFu) << "every pixel opaque: the key or the glyph";
            (c == content::kMusicButtonKey ? key : glyph)++;
        }
        EXPECT_GT(glyph, 120) << int(which);
        EXPECT_GT(key, 300) << int(which);
    }
    std::vector<std::string> names;
    for (const auto& file : content::DialogArtFiles()) {
        EXPECT_FALSE(file.bytes.empty()) << file.name;
        names.push_back(file.name);
    }
    for (const char* name : {"MusicAddFile.bmp", "MusicAddList.bmp", "MusicAddDirs.bmp", "MusicDelFile.bmp",
                             "MusicDelAlls.bmp", "AlwaysOn.icongroup", "Repeat16.iconimage", "Random32.iconimage"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}
