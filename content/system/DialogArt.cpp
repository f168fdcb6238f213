#include "content/system/DialogArt.h"

#include "content/fish/FishPackages.h"
#include "content/image/Paint.h"
#include "content/system/MakerLogo.h"
#include "content/system/MusicPageArt.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;

// The water gradient behind every species icon (see FishViewOptions), so the random row sits in the
// list like one more species.
constexpr uint32_t kWaterTop = Rgb(0x2a, 0x78, 0xa8);
constexpr uint32_t kWaterBottom = Rgb(0x0a, 0x28, 0x48);
constexpr uint32_t kInk = Rgb(14, 26, 46);

// A fish from the side, length `len` pixels, centred on (cx, cy): an oval body, a forked tail, a
// dorsal fin and an eye, all under one dark outline so overlapping fish stay apart.
void DrawFishSilhouette(CImage& img, float cx, float cy, float len, bool facingRight, uint32_t body, uint32_t fin)
{
    const float dir = facingRight ? 1.0f : -1.0f;
    auto P = [&](float x, float y) { return Vec2{cx + dir * x * len, cy + y * len}; };
    const float rx = 0.34f * len, ry = 0.21f * len;
    const std::vector<Vec2> tail = {P(-0.24f, 0.0f), P(-0.50f, -0.21f), P(-0.42f, 0.0f), P(-0.50f, 0.21f)};
    const std::vector<Vec2> dorsal = {P(-0.16f, -0.12f), P(0.02f, -0.30f), P(0.10f, -0.15f)};
    const float outline = std::max(1.2f, len * 0.05f);
    for (const auto* part : {&tail, &dorsal})
        StrokePolyline(img, *part, outline * 2.0f, kInk, true);
    FillEllipse(img, cx + dir * 0.04f * len, cy, rx + outline, ry + outline, kInk);
    FillPolygon(img, tail, fin);
    FillPolygon(img, dorsal, fin);
    FillEllipse(img, cx + dir * 0.04f * len, cy, rx, ry, body);
    // Light from above: a paler back and a soft belly shadow, then the gill line and the eye.
    FillEllipse(img, cx + dir * 0.06f * len, cy - ry * 0.38f, rx * 0.72f, ry * 0.42f, Mix(body, Rgb(255, 255, 240), 0.35f));
    FillEllipse(img, cx + dir * 0.02f * len, cy + ry * 0.55f, rx * 0.75f, ry * 0.35f, Mix(body, kInk, 0.18f));
    const Vec2 gill0 = P(0.16f, -0.14f), gill1 = P(0.16f, 0.14f);
    StrokeLine(img, gill0.x, gill0.y, gill1.x, gill1.y, std::max(0.8f, len * 0.025f), Mix(body, kInk, 0.45f));
    const Vec2 eye = P(0.25f, -0.05f);
    FillCircle(img, eye.x, eye.y, len * 0.055f + 0.5f, Rgb(250, 250, 245));
    FillCircle(img, eye.x + dir * 0.2f, eye.y, len * 0.03f + 0.3f, kInk);
}

// A question mark of height about 4.4 r: the hook is an arc of radius r around (cx, cy), the dot sits
// below the stem. Drawn as a dark outline and a white stroke of the same path.
void DrawQuestionMark(CImage& img, float cx, float cy, float r, float width)
{
    std::vector<Vec2> hook;
    const float a0 = kPi * 0.95f, a1 = kPi * 2.0f + 0.55f;
    for (int i = 0; i <= 20; ++i) {
        const float a = a0 + (a1 - a0) * i / 20.0f;
        hook.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    hook.push_back({cx + r * 0.25f, cy + r * 1.05f});
    hook.push_back({cx, cy + r * 1.35f});
    hook.push_back({cx, cy + r * 1.75f});
    const float dotY = cy + r * 2.55f, dotR = width * 0.62f;
    const float rim = std::max(1.5f, width * 0.38f);
    // A soft drop shadow lifts the mark off the fish behind it.
    StrokePolyline(img, hook, width + rim * 2.0f + 2.0f, Argb(90, 0, 10, 30));
    StrokePolyline(img, hook, width + rim * 2.0f, kInk);
    FillCircle(img, cx, dotY, dotR + rim, kInk);
    StrokePolyline(img, hook, width, Rgb(255, 255, 255));
    FillCircle(img, cx, dotY, dotR, Rgb(255, 255, 255));
}

// Loudspeakers in a 32-unit design box scaled to the icon side. Strokes keep at least `minPx`
// pixels so the 16-pixel icons stay readable rather than shrinking to hairlines.
struct SpeakerPen {
    CImage& img;
    float s;
    float W(float w, float minPx) const { return std::max(w * s, minPx); }
    Vec2 P(float x, float y) const { return {x * s, y * s}; }
};

constexpr uint32_t kSpeakerInk = Rgb(30, 38, 52);
constexpr uint32_t kSpeakerBody = Rgb(84, 100, 124);
constexpr uint32_t kSpeakerCone = Rgb(150, 166, 188);

void DrawSpeaker(const SpeakerPen& p, float shiftX)
{
    const std::vector<Vec2> magnet = {p.P(shiftX + 2.5f, 11.5f), p.P(shiftX + 9.5f, 11.5f), p.P(shiftX + 9.5f, 20.5f),
                                      p.P(shiftX + 2.5f, 20.5f)};
    const std::vector<Vec2> cone = {p.P(shiftX + 9.5f, 11.5f), p.P(shiftX + 18.0f, 4.0f), p.P(shiftX + 18.0f, 28.0f),
                                    p.P(shiftX + 9.5f, 20.5f)};
    const float ink = p.W(2.2f, 1.1f);
    StrokePolyline(p.img, magnet, ink, kSpeakerInk, true);
    StrokePolyline(p.img, cone, ink, kSpeakerInk, true);
    FillPolygon(p.img, magnet, kSpeakerBody);
    FillPolygon(p.img, cone, kSpeakerCone);
    // The cone's shaded lower half keeps the two-tone look at any size.
    const std::vector<Vec2> shade = {p.P(shiftX + 9.5f, 16.0f), p.P(shiftX + 18.0f, 16.0f), p.P(shiftX + 18.0f, 28.0f),
                                     p.P(shiftX + 9.5f, 20.5f)};
    FillPolygon(p.img, shade, Mix(kSpeakerCone, kSpeakerBody, 0.55f));
    StrokePolyline(p.img, magnet, ink * 0.6f, kSpeakerInk, true);
    StrokePolyline(p.img, cone, ink * 0.6f, kSpeakerInk, true);
}
} // namespace

CImage RandomFishIcon()
{
    CImage img(kFishIconWidth, kFishIconHeight);
    FillLinearGradient(img, 0, 0, 0, float(kFishIconHeight), kWaterTop, kWaterBottom);
    // A few bubbles, as in the tanks behind the species.
    const float bubbles[][3] = {{6, 30, 1.6f}, {9, 24, 1.1f}, {73, 8, 1.4f}, {70, 14, 1.0f}};
    for (const auto& b : bubbles) {
        FillCircle(img, b[0], b[1], b[2], Argb(120, 200, 235, 255));
        FillCircle(img, b[0] - b[2] * 0.35f, b[1] - b[2] * 0.35f, b[2] * 0.35f, Argb(200, 255, 255, 255));
    }
    // Three fish of different colours and directions, the middle one in front.
    DrawFishSilhouette(img, 19, 13, 28, true, Rgb(250, 212, 60), Rgb(232, 170, 40));
    DrawFishSilhouette(img, 62, 27, 28, false, Rgb(196, 110, 222), Rgb(150, 80, 190));
    DrawFishSilhouette(img, 37, 25, 30, true, Rgb(250, 134, 44), Rgb(226, 96, 36));
    DrawQuestionMark(img, 43, 11.5f, 7.0f, 4.8f);
    // The list draws the picture as it is: no pixel stays partly transparent.
    for (uint32_t& c : img.Pixels())
        c |= 0xFF000000u;
    return img;
}

CImage MuteIcon(int side)
{
    CImage img(side, side);
    const SpeakerPen p{img, side / 32.0f};
    // The speaker moves left to leave the cross a clear gap from the cone.
    DrawSpeaker(p, -1.0f);
    const Vec2 a = p.P(21.5f, 11.0f), b = p.P(30.5f, 20.5f), c = p.P(21.5f, 20.5f), d = p.P(30.5f, 11.0f);
    const float w = p.W(3.6f, 2.0f);
    StrokeLine(img, a.x, a.y, b.x, b.y, w, Rgb(214, 40, 36));
    StrokeLine(img, c.x, c.y, d.x, d.y, w, Rgb(214, 40, 36));
    return img;
}

CImage VolumeIcon(int side)
{
    CImage img(side, side);
    const SpeakerPen p{img, side / 32.0f};
    DrawSpeaker(p, 0.0f);
    // Sound waves: arcs around the cone's mouth; two at small sides, where three would merge.
    const bool small = side < 24;
    const float radii3[] = {5.5f, 9.5f, 13.5f}, radii2[] = {6.0f, 11.5f};
    const float* radii = small ? radii2 : radii3;
    const int count = small ? 2 : 3;
    const float w = p.W(2.4f, 1.4f);
    for (int k = 0; k < count; ++k) {
        const float spread = 0.85f - 0.08f * k; // outer waves are a little flatter
        std::vector<Vec2> arc;
        for (int i = 0; i <= 12; ++i) {
            const float a = -spread + 2.0f * spread * i / 12.0f;
            arc.push_back(p.P(18.0f + radii[k] * std::cos(a), 16.0f + radii[k] * std::sin(a)));
        }
        StrokePolyline(img, arc, w, Rgb(34, 118, 206));
    }
    return img;
}

std::vector<DialogArtFile> DialogArtFiles()
{
    std::vector<DialogArtFile> files = {{"FishRandom.bmp", EncodeBmp24(RandomFishIcon())}};
    struct Icon {
        const char* name;
        CImage (*draw)(int);
        uint16_t id;
    };
    for (const Icon& icon : {Icon{"Mute", MuteIcon, kMuteIconId}, Icon{"Volume", VolumeIcon, kVolumeIconId}}) {
        std::vector<CImage> sides;
        for (int side : kDialogIconSides)
            sides.push_back(icon.draw(side));
        const std::string name = icon.name;
        files.push_back({name + ".ico", EncodeIco(sides)});
        for (const CImage& img : sides)
            files.push_back({name + std::to_string(img.Width()) + ".iconimage", EncodeIconImage(img)});
        files.push_back({name + ".icongroup", EncodeIconGroup(sides, uint16_t(icon.id * 10 + 1))});
    }
    files.push_back({"Tidewick.bmp", EncodeBmp24(MakerLogo())});
    AppendMusicPageArt(files);
    return files;
}

CImage DialogArtSheet(int zoom)
{
    zoom = std::max(zoom, 1);
    const int gap = 4 * zoom;
    std::vector<CImage> pictures = {RandomFishIcon()};
    for (int side : {32, 16}) {
        pictures.push_back(MuteIcon(side));
        pictures.push_back(VolumeIcon(side));
    }
    int width = gap, height = 0;
    for (const CImage& pic : pictures) {
        width += pic.Width() * zoom + gap;
        height = std::max(height, pic.Height() * zoom);
    }
    // Dialog face grey, and a darker strip below to show the icons on a dark face too.
    CImage sheet(width, height * 2 + gap * 3, Rgb(240, 240, 240));
    sheet.FillRect(0, height + gap * 2 - gap / 2, width, height + gap + gap / 2, Rgb(60, 64, 72));
    int x = gap;
    for (const CImage& pic : pictures) {
        const CImage big = pic.Resized(pic.Width() * zoom, pic.Height() * zoom);
        sheet.Draw(big, x, gap);
        sheet.Draw(big, x, height + gap * 2);
        x += big.Width() + gap;
    }
    return sheet;
}

} // namespace content
