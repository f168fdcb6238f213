/*
 * Draws the music page's button bitmaps and toggle icons from plain shapes and appends them,
 * encoded, to the caller's list of files. Buttons have a fixed size and pass through a last step
 * that swaps soft edges for the key colour. Icons are laid out on a 32-unit grid and scaled to the
 * requested side, so one function serves each size. Within a picture the order of calls matters,
 * because later shapes cover earlier ones.
 */
#include "content/system/MusicPageArt.h"

#include "content/image/Paint.h"

#include <cmath>
#include <string>

namespace content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kInk = Rgb(44, 58, 80);
constexpr uint32_t kPaper = Rgb(250, 252, 255);
constexpr uint32_t kAdd = Rgb(36, 150, 64);
constexpr uint32_t kRemove = Rgb(206, 44, 40);
constexpr uint32_t kBlue = Rgb(34, 118, 206);
constexpr uint32_t kFolder = Rgb(232, 184, 72);

// The buttons leave out one exact colour, so the glyph gets hard edges: a half-covered pixel is
// either the glyph's colour or the key.
CImage KeyedOnMagenta(const CImage& glyph)
{
    // Starts as solid key colour, so only pixels that belong to the glyph need writing.
    CImage out(glyph.Width(), glyph.Height(), kMusicButtonKey);
    for (int y = 0; y < glyph.Height(); ++y)
        for (int x = 0; x < glyph.Width(); ++x) {
            const uint32_t c = glyph.Get(x, y);
            // Alpha 128 becomes fully opaque and 127 stays key. Keeping a partly covered pixel
            // would leave a blend that the exact colour match misses.
            if ((c >> 24) >= 128)
                out.Set(x, y, c | 0xFF000000u);
        }
    return out;
}

void Sheet(CImage& img, float x, float y, float w, float h)
{
    // The same length is cut from the top and right edges, so the corner runs at 45 degrees. A
    // sheet 13 wide loses 4.55 pixels from each.
    const float fold = w * 0.35f;
    const std::vector<Vec2> outline = {{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}};
    FillPolygon(img, outline, kPaper);
    StrokePolyline(img, outline, 1.4f, kInk, true);
    // The two inner edges of the turned corner. The outline's diagonal closes them into a
    // triangle.
    StrokePolyline(img, {{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}}, 1.2f, kInk);
}

void Lines(CImage& img, float x, float y, float w, int count, float step)
{
    // The first line lies on y itself: y = 13, count = 3 and step = 3 give lines at 13, 16 and 19.
    for (int i = 0; i < count; ++i)
        StrokeLine(img, x, y + i * step, x + w, y + i * step, 1.6f, kInk);
}

void Badge(CImage& img, float cx, float cy, bool plus)
{
    // The bars reach 3 pixels from the centre, well inside the 5.6 radius. The horizontal one
    // serves both signs, and a plus only adds the vertical.
    FillCircle(img, cx, cy, 5.6f, plus ? kAdd : kRemove);
    StrokeLine(img, cx - 3.0f, cy, cx + 3.0f, cy, 1.8f, kPaper);
    if (plus)
        StrokeLine(img, cx, cy - 3.0f, cx, cy + 3.0f, 1.8f, kPaper);
}

// A circular arrow around (cx, cy) from angle a0 to a1, head at a1.
void ArcArrow(CImage& img, float cx, float cy, float r, float a0, float a1, float w, uint32_t c)
{
    // Seventeen points, so both a0 and a1 are hit exactly and the head can sit on the last one.
    std::vector<Vec2> arc;
    for (int i = 0; i <= 16; ++i) {
        const float a = a0 + (a1 - a0) * i / 16.0f;
        arc.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    StrokePolyline(img, arc, w, c);
    const Vec2 tip = arc.back();
    // The tangent is a quarter turn from the radius, ahead or behind depending on whether the
    // angle grows. An arc ending at 1.05 pi with a growing angle gives 1.55 pi, which points up on
    // the left side of the ring.
    const float t = a1 + (a1 > a0 ? kPi / 2 : -kPi / 2);  // direction of travel
    // The head reaches s past the arc's end and s to either side: a stroke of 2.8 gives s = 5.32
    // and a base 10.64 wide.
    const float hx = std::cos(t), hy = std::sin(t), s = w * 1.9f;
    FillPolygon(img, {{tip.x + hx * s, tip.y + hy * s}, {tip.x - hy * s, tip.y + hx * s}, {tip.x + hy * s, tip.y - hx * s}}, c);
}
} // namespace

CImage MusicButtonBitmap(EMusicButton which)
{
    CImage img(32, 30);
    switch (which) {
    case EMusicButton::AddFile:
    case EMusicButton::DelFile:
        Sheet(img, 8.5f, 5.5f, 13, 17);
        Lines(img, 11, 13, 7, 3, 3);
        Badge(img, 21.5f, 20.5f, which == EMusicButton::AddFile);
        break;
    case EMusicButton::AddList:
    case EMusicButton::DelAlls:
        FillRoundRect(img, 7.5f, 6.5f, 15, 16, 2, kPaper);
        // Four entries at y = 10, 13.5, 17 and 20.5, inside the panel that spans 6.5 to 22.5.
        for (int i = 0; i < 4; ++i) {
            FillCircle(img, 10.5f, 10 + i * 3.5f, 1.1f, kBlue);
            StrokeLine(img, 13, 10 + i * 3.5f, 20, 10 + i * 3.5f, 1.4f, kInk);
        }
        // Badge knows only plus and minus, so the cross is drawn here on a disc of the same radius
        // and colour as its minus.
        if (which == EMusicButton::DelAlls) {
            FillCircle(img, 22.5f, 20.5f, 5.6f, kRemove);
            StrokeLine(img, 20.3f, 18.3f, 24.7f, 22.7f, 1.8f, kPaper);
            StrokeLine(img, 20.3f, 22.7f, 24.7f, 18.3f, 1.8f, kPaper);
        } else {
            Badge(img, 22.5f, 20.5f, true);
        }
        break;
    case EMusicButton::AddDirs: {
        // The back panel with its tab goes first. The front flap shares its two bottom corners but
        // leans right, which makes the folder look open.
        const std::vector<Vec2> back = {{6, 9}, {12, 9}, {14, 11}, {24, 11}, {24, 23}, {6, 23}};
        FillPolygon(img, back, Rgb(204, 150, 48));
        StrokePolyline(img, back, 1.3f, kInk, true);
        const std::vector<Vec2> front = {{6, 23}, {8.5f, 14}, {26, 14}, {24, 23}};
        FillPolygon(img, front, kFolder);
        StrokePolyline(img, front, 1.3f, kInk, true);
        Badge(img, 23.5f, 21.5f, true);
        break;
    }
    }
    // Keying has to come last, since anything drawn afterwards would blend its edges with magenta.
    return KeyedOnMagenta(img);
}

CImage AlwaysOnIcon(int side)
{
    // A power mark: an open ring with a bar through its gap.
    CImage img(side, side);
    const float s = side / 32.0f, c = side / 2.0f;
    std::vector<Vec2> arc;
    for (int i = 0; i <= 20; ++i) {
        // Starts 0.7 radians to one side of the top and stops 0.7 short of it on the other,
        // leaving a gap of 1.4 radians centred on the bar.
        const float a = -kPi / 2 + 0.7f + (2 * kPi - 1.4f) * i / 20.0f;
        // The ring sits one unit below the middle to balance the bar that rises above it: at side
        // 32 its centre is (16, 17) and the bar runs from 3 to 14.
        arc.push_back({c + 10 * s * std::cos(a), c + s + 10 * s * std::sin(a)});
    }
    StrokePolyline(img, arc, 3.2f * s, kAdd);
    StrokeLine(img, c, 3 * s, c, 14 * s, 3.2f * s, kInk);
    return img;
}

CImage RepeatIcon(int side)
{
    CImage img(side, side);
    const float s = side / 32.0f, c = side / 2.0f;
    // Two arcs of 0.9 pi, started half a turn apart, so each is the other rotated by 180 degrees.
    ArcArrow(img, c, c, 10.5f * s, kPi * 0.15f, kPi * 1.05f, 2.8f * s, kBlue);
    ArcArrow(img, c, c, 10.5f * s, kPi * 1.15f, kPi * 2.05f, 2.8f * s, kBlue);
    // "1": the one selected track.
    StrokeLine(img, c, c - 5 * s, c, c + 5 * s, 2.6f * s, kInk);
    StrokeLine(img, c, c - 5 * s, c - 2.8f * s, c - 2.5f * s, 2.2f * s, kInk);
    return img;
}

CImage RandomIcon(int side)
{
    CImage img(side, side);
    const float s = side / 32.0f;
    // The shaft runs level to the midpoint, slants across 6 units and runs level again. It stops 3
    // units short of bx so that its end is hidden in the head. From (3, 9) to (28, 23) the slant
    // spans x = 15.5 to 21.5, and the head 23 to 29.5.
    auto arrow = [&](float ax, float ay, float bx, float by, uint32_t col) {
        StrokePolyline(img, {{ax, ay}, {(ax + bx) / 2, ay}, {(ax + bx) / 2 + 6 * s, by}, {bx - 3 * s, by}}, 3.0f * s, col);
        FillPolygon(img, {{bx + 1.5f * s, by}, {bx - 5 * s, by - 5 * s}, {bx - 5 * s, by + 5 * s}}, col);
    };
    // The two arrows mirror each other vertically, and the ink one lies on top where they cross.
    arrow(3 * s, 9 * s, 28 * s, 23 * s, kBlue);
    arrow(3 * s, 23 * s, 28 * s, 9 * s, kInk);
    return img;
}

void AppendMusicPageArt(std::vector<DialogArtFile>& files)
{
    const struct {
        const char* name;
        EMusicButton which;
    } buttons[] = {{"MusicAddFile.bmp", EMusicButton::AddFile}, {"MusicAddList.bmp", EMusicButton::AddList},
                   {"MusicAddDirs.bmp", EMusicButton::AddDirs}, {"MusicDelFile.bmp", EMusicButton::DelFile},
                   {"MusicDelAlls.bmp", EMusicButton::DelAlls}};
    for (const auto& b : buttons)
        files.push_back({b.name, EncodeBmp24(MusicButtonBitmap(b.which))});
    const struct {
        const char* name;
        CImage (*draw)(int);
        uint16_t id;
    } icons[] = {{"AlwaysOn", AlwaysOnIcon, kAlwaysOnIconId}, {"Repeat", RepeatIcon, kRepeatIconId},
                 {"Random", RandomIcon, kRandomIconId}};
    for (const auto& icon : icons) {
        // Each size is drawn once and the same pictures feed all three kinds of file, so they
        // cannot differ.
        std::vector<CImage> sides;
        for (int side : kDialogIconSides)
            sides.push_back(icon.draw(side));
        const std::string name = icon.name;
        files.push_back({name + ".ico", EncodeIco(sides)});
        for (const CImage& img : sides)
            files.push_back({name + std::to_string(img.Width()) + ".iconimage", EncodeIconImage(img)});
        // The number passed is ten times the icon id plus one: 206 gives 2061 and 207 gives 2071.
        // An id above 6553 would no longer fit in 16 bits.
        files.push_back({name + ".icongroup", EncodeIconGroup(sides, uint16_t(icon.id * 10 + 1))});
    }
}

} // namespace content
