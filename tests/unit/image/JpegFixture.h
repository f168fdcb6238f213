/*
 * Turns a picture function into the bytes of a complete JPEG file. Jpeg samples the picture,
 * converts and shrinks it to one plane per component, writes the header segments and then codes
 * the planes block by block. The tables from MakeTable go into the file and also drive the coding,
 * so the two cannot disagree. Segment and BitWriter append to the same vector, so the order of
 * calls is the order in the file, and the bit writer must be flushed before a marker follows.
 */
#pragma once
// A small baseline JPEG encoder for the decoder tests: known pictures in, files with the structure each
// test needs out (sampling, restart markers, 16-bit tables, separate scans, Adobe RGB).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace fixture {

// The tests fill this by position, so a new option belongs at the end; one in the middle would
// silently shift the values of existing cases.
struct JpegOptions
{
  int w = 16, h = 16;
  int components = 3;         // 1 (grey) or 3
  int lumaH = 1, lumaV = 1;   // sampling factors of the first component; the others are 1 x 1
  int restartInterval = 0;    // MCUs, 0 for none
  // At least 1, because values below 50 are used as a divisor. 100 gives a scale of 0, which makes
  // each quantiser step 1.
  int quality = 95;
  bool sixteenBitTables = false;
  bool extendedFrame = false; // SOF1 instead of SOF0
  bool separateScans = false; // one scan per component
  bool adobeRgb = false;      // Adobe segment with transform 0, RGB samples
};

namespace jpeg_detail {

constexpr double kPi = 3.14159265358979323846;

// Maps a position in coded order to the row-by-row index v * 8 + u. Position 2, for example, is
// index 8: the first column of the second row.
constexpr uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// The example tables of the JPEG standard (Annex K.1), natural order.
constexpr uint8_t kLumaQuant[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Used for each component after the first, so also for green and blue in Adobe RGB files.
constexpr uint8_t kChromaQuant[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                      24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Our own Huffman tables, not optimal but of mixed lengths: DC categories 0..11 over lengths 2 to 6,
// every AC symbol of 8-bit data (EOB, ZRL and run/size 1..10) at lengths 4 and 8.
struct Table
{
  // counts[i] is the number of codes that are i + 1 bits long.
  uint8_t counts[16] = {};
  // In order of rising code, the order in which the file lists them.
  std::vector<uint8_t> symbols;
  // Indexed by symbol, not by position, so that the block coder can look codes up directly. A
  // length of 0 means the symbol has no code.
  uint32_t code[256] = {};
  uint8_t length[256] = {};
};

inline Table MakeTable(bool ac)
{
  Table t;
  if (ac) {
    // EOB and run 0 / size 1 get the two 4-bit codes, 0000 and 0001. The remaining 160 symbols get
    // 8 bits, from 0x20 to 0xBF, so the code of all ones, which JPEG does not allow, stays unused.
    t.counts[3] = 2;
    t.symbols = {0x00, 0x01};
    for (int run = 0; run < 16; ++run)
      for (int size = 1; size <= 10; ++size)
        if (!(run == 0 && size == 1))
          t.symbols.push_back(static_cast<uint8_t>(run << 4 | size));
    t.symbols.push_back(0xF0);
    t.counts[7] = static_cast<uint8_t>(t.symbols.size() - 2);
  } else {
    t.counts[1] = 1;
    t.counts[2] = 3;
    t.counts[3] = 4;
    t.counts[5] = 4;
    for (int i = 0; i < 12; ++i)
      t.symbols.push_back(static_cast<uint8_t>(i));
  }
  uint32_t code = 0;
  size_t k = 0;
  // Canonical assignment: codes count up within a length, and a zero bit is appended for each
  // further length, even one without codes. For DC this gives 00, then 010 to 100, 1010 to 1101
  // and 111000 to 111011. A decoder rebuilds the same codes from counts and symbols alone.
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < t.counts[len - 1]; ++i, ++k) {
      t.code[t.symbols[k]] = code++;
      t.length[t.symbols[k]] = static_cast<uint8_t>(len);
    }
    code <<= 1;
  }
  return t;
}

// Packs bits into bytes, highest bit first. Between calls acc holds fewer than 8 pending bits that
// are not yet in the output.
struct BitWriter
{
  std::vector<uint8_t>& out;
  uint32_t acc = 0;
  int count = 0;
  void Put(uint32_t bits, int n)
  {
    for (int i = n - 1; i >= 0; --i) {
      acc = (acc << 1) | ((bits >> i) & 1);
      if (++count == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        // A zero is stuffed after 0xFF so that a reader does not take the data for a marker.
        if (acc == 0xFF)
          out.push_back(0);
        acc = 0;
        count = 0;
      }
    }
  }
  // Fills the last byte with one bits, as JPEG requires before a marker. On a byte boundary it
  // adds nothing.
  void Flush()
  {
    while (count != 0)
      Put(1, 1);
  }
};

inline void Segment(std::vector<uint8_t>& b, uint8_t marker, const std::vector<uint8_t>& body)
{
  // The length covers its own two bytes but not the marker: a 4-byte body is stored with length 6.
  // Two bytes limit the body to 65533.
  b.insert(b.end(), {0xFF, marker, static_cast<uint8_t>((body.size() + 2) >> 8), static_cast<uint8_t>(body.size() + 2)});
  b.insert(b.end(), body.begin(), body.end());
}

// Counts the bits of the magnitude: 0 gives 0, 1 gives 1, -3 gives 2 and 5 gives 3.
inline int Category(int v)
{
  int a = v < 0 ? -v : v, s = 0;
  while (a) {
    ++s;
    a >>= 1;
  }
  return s;
}

// Negative values are stored as v + 2^s - 1, which makes their top bit 0. With s = 2, the values
// -3, -2, 2 and 3 become 00, 01, 10 and 11.
inline void PutValue(BitWriter& w, int v, int s)
{
  if (s)
    w.Put(static_cast<uint32_t>(v < 0 ? v + (1 << s) - 1 : v), s);
}

} // namespace jpeg_detail

// rgb(x, y) gives 0xRRGGBB; grey files take the green channel.
inline std::vector<uint8_t> Jpeg(const JpegOptions& o, const std::function<uint32_t(int, int)>& rgb)
{
  using namespace jpeg_detail;
  const int n = o.components;
  const int hMax = o.lumaH, vMax = o.lumaV;
  // Rounded up to whole MCUs: 37 pixels with 16-pixel MCUs need (37 + 15) / 16 = 3.
  const int mcusW = (o.w + 8 * hMax - 1) / (8 * hMax), mcusH = (o.h + 8 * vMax - 1) / (8 * vMax);
  // Full-size samples, then each component at its own resolution over whole MCUs (box-filtered).
  std::vector<std::vector<float>> full(n, std::vector<float>(static_cast<size_t>(o.w) * o.h));
  for (int y = 0; y < o.h; ++y)
    for (int x = 0; x < o.w; ++x) {
      const uint32_t c = rgb(x, y);
      const float r = float(c >> 16 & 255), g = float(c >> 8 & 255), b = float(c & 255);
      const size_t i = static_cast<size_t>(y) * o.w + x;
      if (n == 1) {
        full[0][i] = g;
      } else if (o.adobeRgb) {
        full[0][i] = r, full[1][i] = g, full[2][i] = b;
      } else {
        full[0][i] = 0.299f * r + 0.587f * g + 0.114f * b;
        full[1][i] = -0.168736f * r - 0.331264f * g + 0.5f * b + 128;
        full[2][i] = 0.5f * r - 0.418688f * g - 0.081312f * b + 128;
      }
    }
  struct Plane
  {
    int h, v, pw, ph;
    std::vector<float> s;
  };
  std::vector<Plane> planes;
  for (int c = 0; c < n; ++c) {
    Plane p{c == 0 ? o.lumaH : 1, c == 0 ? o.lumaV : 1, 0, 0, {}};
    p.pw = mcusW * p.h * 8;
    p.ph = mcusH * p.v * 8;
    // Source pixels per sample: 1 for the first component, the full sampling factor for the
    // others.
    const int fx = hMax / p.h, fy = vMax / p.v;
    p.s.resize(static_cast<size_t>(p.pw) * p.ph);
    for (int y = 0; y < p.ph; ++y)
      for (int x = 0; x < p.pw; ++x) {
        float sum = 0;
        for (int dy = 0; dy < fy; ++dy)
          for (int dx = 0; dx < fx; ++dx) {
            // Samples beyond the picture repeat its last column or row, which fills the padding of
            // partial MCUs without a hard edge.
            const int sx = std::min(x * fx + dx, o.w - 1), sy = std::min(y * fy + dy, o.h - 1);
            sum += full[c][static_cast<size_t>(sy) * o.w + sx];
          }
        p.s[static_cast<size_t>(y) * p.pw + x] = sum / float(fx * fy);
      }
    planes.push_back(std::move(p));
  }
  // IJG-style quality scaling of the example tables.
  const int scale = o.quality < 50 ? 5000 / o.quality : 200 - 2 * o.quality;
  uint16_t quant[2][64];
  for (int i = 0; i < 64; ++i) {
    // At quality 95 the scale is 10, so 16 becomes (160 + 50) / 100 = 2. The lower limit keeps the
    // later division from meeting a zero step; the upper one lets each step fit an 8-bit table
    // entry.
    quant[0][i] = static_cast<uint16_t>(std::clamp((kLumaQuant[i] * scale + 50) / 100, 1, 255));
    quant[1][i] = static_cast<uint16_t>(std::clamp((kChromaQuant[i] * scale + 50) / 100, 1, 255));
  }
  const Table dc = MakeTable(false), ac = MakeTable(true);

  // A JFIF header implies YCbCr, so Adobe RGB files carry the Adobe segment in its place.
  std::vector<uint8_t> b = {0xFF, 0xD8};
  if (o.adobeRgb)
    Segment(b, 0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0});
  else
    Segment(b, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  Segment(b, 0xFE, {'t', 'e', 's', 't'});
  for (int t = 0; t < (n == 1 ? 1 : 2); ++t) {
    std::vector<uint8_t> body = {static_cast<uint8_t>((o.sixteenBitTables ? 0x10 : 0) | t)};
    for (int k = 0; k < 64; ++k) {
      // The file lists steps in zigzag order, while quant is kept row by row.
      const uint16_t q = quant[t][kZigZag[k]];
      if (o.sixteenBitTables)
        body.push_back(static_cast<uint8_t>(q >> 8));
      body.push_back(static_cast<uint8_t>(q));
    }
    Segment(b, 0xDB, body);
  }
  std::vector<uint8_t> frame = {8, static_cast<uint8_t>(o.h >> 8), static_cast<uint8_t>(o.h),
                                static_cast<uint8_t>(o.w >> 8), static_cast<uint8_t>(o.w), static_cast<uint8_t>(n)};
  for (int c = 0; c < n; ++c)
    frame.insert(frame.end(), {static_cast<uint8_t>(c + 1), static_cast<uint8_t>(planes[c].h << 4 | planes[c].v),
                               static_cast<uint8_t>(c == 0 ? 0 : 1)});
  Segment(b, o.extendedFrame ? 0xC1 : 0xC0, frame);
  // Chroma codes with tables 1, the same as tables 0, so that table selection is exercised.
  for (int id = 0; id < (n == 1 ? 1 : 2); ++id) {
    // One segment per table, DC before AC. The refusal tests rely on the first one being DC.
    for (int cls = 0; cls < 2; ++cls) {
      const Table& t = cls ? ac : dc;
      std::vector<uint8_t> body = {static_cast<uint8_t>(cls << 4 | id)};
      body.insert(body.end(), t.counts, t.counts + 16);
      body.insert(body.end(), t.symbols.begin(), t.symbols.end());
      Segment(b, 0xC4, body);
    }
  }
  if (o.restartInterval)
    Segment(b, 0xDD, {static_cast<uint8_t>(o.restartInterval >> 8), static_cast<uint8_t>(o.restartInterval)});

  // Codes one 8 x 8 block of component c at block position (bx, by). pred is the DC value of the
  // component's previous block and is updated here, so blocks must be coded in file order.
  auto encodeBlock = [&](BitWriter& w, int c, int bx, int by, int& pred) {
    const Plane& p = planes[c];
    float F[64];
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        // Direct forward DCT on samples shifted to be centred on zero. A flat block of 138 sums to
        // 640, and the factors 0.5 / 4 turn that into a DC value of 80.
        double sum = 0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            sum += (p.s[static_cast<size_t>(by * 8 + y) * p.pw + bx * 8 + x] - 128) *
                   std::cos((2 * x + 1) * u * kPi / 16) * std::cos((2 * y + 1) * v * kPi / 16);
        const double cu = u ? 1 : std::sqrt(0.5), cv = v ? 1 : std::sqrt(0.5);
        F[v * 8 + u] = static_cast<float>(cu * cv / 4 * sum);
      }
    int q[64];
    for (int k = 0; k < 64; ++k)
      q[k] = static_cast<int>(std::lround(F[kZigZag[k]] / quant[c == 0 ? 0 : 1][kZigZag[k]]));
    const int diff = q[0] - pred;
    pred = q[0];
    const int s = Category(diff);
    w.Put(dc.code[s], dc.length[s]);
    PutValue(w, diff, s);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      if (q[k] == 0) {
        ++run;
        continue;
      }
      // 0xF0 stands for 16 zeros. A run of 20 zeros before a value of size 3 is written as 0xF0
      // and then 0x43. Zeros at the end never get here; the end-of-block code covers them.
      while (run > 15) {
        w.Put(ac.code[0xF0], ac.length[0xF0]);
        run -= 16;
      }
      const int size = Category(q[k]);
      const int rs = run << 4 | size;
      w.Put(ac.code[rs], ac.length[rs]);
      PutValue(w, q[k], size);
      run = 0;
    }
    // A block whose last coefficient is not zero has no end-of-block code, because the decoder
    // already knows that all 64 are there.
    if (run)
      w.Put(ac.code[0], ac.length[0]);
  };

  auto scan = [&](const std::vector<int>& comps) {
    std::vector<uint8_t> body = {static_cast<uint8_t>(comps.size())};
    for (int c : comps)
      body.insert(body.end(), {static_cast<uint8_t>(c + 1), static_cast<uint8_t>(c == 0 ? 0x00 : 0x11)});
    body.insert(body.end(), {0, 63, 0});
    Segment(b, 0xDA, body);
    BitWriter w{b};
    std::vector<int> pred(n, 0);
    const bool single = comps.size() == 1;
    const Plane& p0 = planes[comps[0]];
    // A scan of one component counts single blocks over the component's real size, not padded
    // MCUs. At 37 pixels and factor 2, luma has 5 block columns where the interleaved scan codes
    // 6, and chroma has (19 + 7) / 8 = 3.
    const int unitsW = single ? ((o.w * p0.h + hMax - 1) / hMax + 7) / 8 : mcusW;
    const int unitsH = single ? ((o.h * p0.v + vMax - 1) / vMax + 7) / 8 : mcusH;
    int restarts = 0;
    for (int u = 0; u < unitsW * unitsH; ++u) {
      if (o.restartInterval && u > 0 && u % o.restartInterval == 0) {
        // Markers must start on a byte boundary, so pending bits go out first. The marker number
        // wraps from 7 to 0, and the predictors restart at 0 as they do in a decoder.
        w.Flush();
        b.insert(b.end(), {0xFF, static_cast<uint8_t>(0xD0 + (restarts++ & 7))});
        std::fill(pred.begin(), pred.end(), 0);
      }
      const int ux = u % unitsW, uy = u / unitsW;
      for (int c : comps) {
        // An interleaved MCU holds h x v neighbouring blocks of each component: with h = 2, MCU
        // column 1 covers block columns 2 and 3.
        const int h = single ? 1 : planes[c].h, v = single ? 1 : planes[c].v;
        for (int by = 0; by < v; ++by)
          for (int bx = 0; bx < h; ++bx)
            encodeBlock(w, c, ux * h + bx, uy * v + by, pred[c]);
      }
    }
    w.Flush();
  };
  if (o.separateScans) {
    for (int c = 0; c < n; ++c)
      scan({c});
  } else {
    std::vector<int> all;
    for (int c = 0; c < n; ++c)
      all.push_back(c);
    scan(all);
  }
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

} // namespace fixture
