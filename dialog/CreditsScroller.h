#pragma once
// The About page's credits panel: the credits are laid out once into a tall picture (text lines,
// then the maker's logo far below), and the panel shows a window of it that scrolls up one pixel per
// paint, holds while the logo is in view, scrolls on a little and starts again.
//
// All positions are in pixels of that picture and follow from the line height h (the height of "Xy"
// in the heading font). The thresholds are tenths of h, computed in integers so that no rounding of
// 62.2 or 62.4 can shift them by a pixel.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The product's credits. An entry starting with "@" is a marker: one empty line, and the entry after
// it is a heading. Entries of at most one character are empty lines.
const std::vector<std::string>& CreditEntries();

enum class ECreditKind { Body, Heading };
struct SCreditLine {
  ECreditKind kind;
  std::string text;
  int top;  // of its line in the picture
};
struct SCreditsLayout {
  std::vector<SCreditLine> lines;  // the lines with text, top to bottom
  int logoTop = 0;
  int pictureHeight = 0;  // the panel's client height plus 70 lines
};
// Lines start one line height below the top and each entry moves down by one line; a marker adds
// one empty line before its heading.
SCreditsLayout LayoutCredits(const std::vector<std::string>& entries, int lineHeight, int clientHeight);

// A heading is drawn four times, back to front, from dark to bright cyan, each layer one pixel up and
// left of the one before: the brightest lies at the centred position, the darkest 3 pixels right
// and down of it, which gives the heading a deep shadow.
struct SHeadingLayer {
  uint8_t red, green, blue;
  int dx, dy;  // from the centred position
};
std::array<SHeadingLayer, 4> HeadingLayers();

int CreditsLogoTop(int lineHeight);     // trunc(62.4 h)
int CreditsPauseStart(int lineHeight);  // the first whole offset not below 62.2 h
int CreditsRestartAt(int lineHeight);   // 69 h
constexpr int kCreditsHoldPaints = 150;

class CCreditsScroller {
 public:
  explicit CCreditsScroller(int lineHeight);
  // Back to the top of the credits: offset 2 h, nothing held.
  void Restart();
  // The picture row shown at the panel's top.
  int Offset() const { return m_offset; }
  // After each paint: one pixel on, except while the logo is held in view; past 69 h, Restart.
  void Advance();

 private:
  int m_lineHeight;
  int m_offset = 0;
  int m_held = 0;
};
