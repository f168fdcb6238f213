#pragma once
// Small pictures of the settings dialog, compiled into the program's resources (dialog/res/DialogArt.rc):
// the fish list's "Random fish" icon and the Aquarium page's loudspeaker icons.
#include "content/image/ImageEncode.h"

#include <string>
#include <vector>

namespace content {

// "FISHRANDOM.BMP": three overlapping fish under a large question mark, opaque, on the water gradient
// of the species icons and at their size (kFishIconWidth x kFishIconHeight).
CImage RandomFishIcon();
// Icon 208: a loudspeaker with a red cross (sound off). Icon 210: a loudspeaker with sound waves.
// Any square side from 16 up; transparent around the glyph.
CImage MuteIcon(int side);
CImage VolumeIcon(int side);

// The sides stored in each icon, smallest first.
constexpr int kDialogIconSides[] = {16, 32};
// Resource ids of the icons. Their images are stored under N * 10 + 1, N * 10 + 2, ... (one per side
// above), clear of the ids 1, 2, ... that the resource compiler gives the images of ICON statements.
constexpr uint16_t kMuteIconId = 208;
constexpr uint16_t kVolumeIconId = 210;

struct DialogArtFile {
    std::string name;
    Bytes bytes;
};
// "FishRandom.bmp" (24-bit); "Mute.ico" and "Volume.ico"; and the same icons as resource parts, the
// files the resource script names: "Mute16.iconimage", "Mute32.iconimage", "Mute.icongroup", and
// likewise for "Volume".
std::vector<DialogArtFile> DialogArtFiles();
// The pictures enlarged `zoom` times side by side on dialog grey, for checking them by eye.
CImage DialogArtSheet(int zoom);

} // namespace content
