#pragma once
// The music page's pictures: the five list buttons' bitmaps ("MusicAddFile.bmp", "MusicAddList.bmp",
// "MusicAddDirs.bmp", "MusicDelFile.bmp", "MusicDelAlls.bmp"; 32 x 30 glyphs on magenta, the colour
// the buttons leave out) and the toggles' icons 206 (always on), 207 (repeat selected) and 209
// (random order).
#include "content/system/DialogArt.h"

namespace content {

constexpr uint32_t kMusicButtonKey = 0xFFFF00FFu;  // magenta: left out when the buttons draw the bitmaps
enum class EMusicButton { AddFile, AddList, AddDirs, DelFile, DelAlls };
CImage MusicButtonBitmap(EMusicButton which);
CImage AlwaysOnIcon(int side);
CImage RepeatIcon(int side);
CImage RandomIcon(int side);

constexpr uint16_t kAlwaysOnIconId = 206;
constexpr uint16_t kRepeatIconId = 207;
constexpr uint16_t kRandomIconId = 209;

// The bitmaps and the icons as ".ico", ".iconimage" and ".icongroup" files (see DialogArtFiles).
void AppendMusicPageArt(std::vector<DialogArtFile>& files);

} // namespace content
