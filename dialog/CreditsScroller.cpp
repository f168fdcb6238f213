/*
 * Places the credit entries in a tall picture and steps the offset of the window that scrolls over
 * it. LayoutCredits turns the entries into lines with their rows, while CCreditsScroller works
 * from the line height alone. Both must get the same line height, or the hold no longer meets the
 * logo.
 */
#include "dialog/CreditsScroller.h"

#include <algorithm>

// The logo's place does not follow the length of this list: the 52 entries, markers included, put
// the last line at 52 h, and the logo starts at 62.4 h.
const std::vector<std::string>& CreditEntries() {
  // Short lines: the panel is under 290 pixels wide. The text ends a few lines above the logo, so
  // the logo scrolls in alone and holds on a clear field.
  static const std::vector<std::string> entries = {
      " ",
      "@", "Lumareef",
      "A living aquarium",
      "on your desktop",
      "@", "Aquarium and simulation",
      "Fish that swim, school,",
      "feed and rest",
      "@", "3D view and lighting",
      "Water light, caustics",
      "and the day's colours",
      "@", "Bubbles and sound",
      "Air stones, curtains",
      "and the water's murmur",
      "@", "Music player",
      "Your own tracks and lists",
      "@", "Settings and tools",
      "This dialog, the keys",
      "and the pack installers",
      "@", "Procedural content",
      "Every fish, tank and sound",
      "drawn by lr_content",
      "@", "The fish",
      "Neon tetra, Clownfish",
      "Blue tang, Angelfish",
      "Veiltail goldfish, Discus",
      "Pufferfish, Yellow tang",
      "Moorish idol",
      "Copperband butterflyfish",
      "Banggai cardinalfish",
      "Royal gramma",
      "Blacktip reef shark",
      "@", "The tanks",
      "Coral Reef",
      "Rocky Lagoon",
      "Sunken Ruins",
      "Deep Blue Cave",
      "@", "Thanks",
      "to everyone who keeps",
      "a quiet reef on screen",
      " ",
      "@", "Made by Tidewick",
  };
  return entries;
}

SCreditsLayout LayoutCredits(const std::vector<std::string>& entries, int lineHeight, int clientHeight) {
  const int h = std::max(lineHeight, 1);
  SCreditsLayout layout;
  int top = h;
  bool heading = false;
  for (const std::string& entry : entries) {
    if (!entry.empty() && entry[0] == '@') {
      top += h;
      heading = true;
      continue;
    }
    if (entry.size() > 1) layout.lines.push_back({heading ? ECreditKind::Heading : ECreditKind::Body, entry, top});
    // A marker reaches one entry only, and an empty line uses it up too.
    heading = false;
    top += h;
  }
  layout.logoTop = CreditsLogoTop(h);
  // The offset stops at 69 h, so the window's bottom edge stays inside the picture.
  layout.pictureHeight = std::max(clientHeight, 0) + 70 * h;
  return layout;
}

std::array<SHeadingLayer, 4> HeadingLayers() {
  std::array<SHeadingLayer, 4> layers{};
  for (int i = 0; i < 4; ++i) {
    const auto e = uint8_t(64 * i + 63);
    layers[size_t(i)] = {0, e, e, 3 - i, 3 - i};
  }
  return layers;
}

int CreditsLogoTop(int lineHeight) { return 624 * lineHeight / 10; }
// Adding 9 before the division rounds up: for h = 16, 9961 / 10 gives 996, where 62.2 h is 995.2.
int CreditsPauseStart(int lineHeight) { return (622 * lineHeight + 9) / 10; }
int CreditsRestartAt(int lineHeight) { return 69 * lineHeight; }

CCreditsScroller::CCreditsScroller(int lineHeight) : m_lineHeight(std::max(lineHeight, 1)) { Restart(); }

void CCreditsScroller::Restart() {
  m_offset = 2 * m_lineHeight;
  m_held = 0;
}

void CCreditsScroller::Advance() {
  if (m_offset < CreditsPauseStart(m_lineHeight)) {
    ++m_offset;
    return;
  }
  // m_held is not reset when the hold ends, so after 150 still paints each further call moves on
  // until Restart clears it.
  if (++m_held <= kCreditsHoldPaints) return;
  if (m_offset >= CreditsRestartAt(m_lineHeight))
    Restart();
  else
    ++m_offset;
}
