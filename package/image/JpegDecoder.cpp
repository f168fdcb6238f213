// Baseline sequential JPEG (SOF0, and SOF1 with 8-bit samples and Huffman coding), greyscale or three
// components, written for damaged files first: every read of the file goes through a bounds check,
// every table index the file gives is checked before use, and nothing is allocated until the frame
// header has shown a size that the decoders accept and that the file is long enough to code.
//
// Chroma is upsampled by pixel replication: textures are small and the blur of interpolation buys
// little there. The IDCT is the plain separable float form (ITU T.81 A.3.3); correctness over speed.
#include <cmath>
#include <cstring>
#include <vector>

#include "package/image/ImageDecode.h"
#include "package/image/PixelFormat.h"

namespace {

constexpr uint32_t kMaxComponents = 3;
constexpr uint32_t kTables = 4;
// Every coded block takes at least two bits (a DC code and an end-of-block code, each at least one bit
// long), so a file of n bytes cannot code more than 4 n blocks.
constexpr uint64_t kMaxBlocksPerByte = 4;

// Position in the zig-zag sequence to position in the 8 x 8 block (T.81 figure 5).
constexpr uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

const char* const kDamaged = "damaged JPEG data";
const char* const kTruncated = "truncated JPEG data";

uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// A canonical Huffman table in the form of T.81 F.2.2.3: for each code length the largest code and
// where its symbols start.
struct HuffmanTable
{
  bool present = false;
  int32_t maxCode[17] = {};  // -1 where no code has that length
  int32_t valueBase[17] = {}; // symbols[valueBase[l] + code] for a code of length l
  uint8_t symbols[256] = {};
};

// False when the counts describe more codes than the lengths can hold or more than 256 symbols.
bool BuildHuffman(const uint8_t counts[16], const uint8_t* symbols, uint32_t total, HuffmanTable& t)
{
  t = HuffmanTable{};
  uint32_t code = 0, index = 0;
  for (uint32_t length = 1; length <= 16; ++length) {
    const uint32_t n = counts[length - 1];
    if (n == 0) {
      t.maxCode[length] = -1;
    } else {
      t.valueBase[length] = static_cast<int32_t>(index) - static_cast<int32_t>(code);
      code += n;
      index += n;
      t.maxCode[length] = static_cast<int32_t>(code) - 1;
    }
    if (code > (1u << length))
      return false;
    code <<= 1;
  }
  if (index != total || total > 256)
    return false;
  std::memcpy(t.symbols, symbols, total);
  t.present = true;
  return true;
}

// Bits of one entropy-coded segment. Stuffed zero bytes are removed; at a marker or the end of the file
// it gives zero bits and records that it ran out, which a complete scan never does.
class CBitReader
{
public:
  CBitReader(const uint8_t* data, size_t size, size_t pos) : m_data(data), m_size(size), m_pos(pos) {}

  uint32_t Bit()
  {
    if (m_count == 0) {
      m_byte = NextByte();
      m_count = 8;
    }
    --m_count;
    return (m_byte >> m_count) & 1u;
  }
  uint32_t Bits(uint32_t n)
  {
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; ++i)
      v = (v << 1) | Bit();
    return v;
  }
  bool RanOut() const { return m_ranOut; }
  size_t Pos() const { return m_pos; }

  // At a restart interval's end: drops the rest of the byte, steps over fill bytes and takes the
  // expected RSTn marker.
  bool Restart(uint32_t index)
  {
    m_count = 0;
    while (m_pos + 1 < m_size && m_data[m_pos] == 0xFF && m_data[m_pos + 1] == 0xFF)
      ++m_pos;
    if (m_pos + 1 >= m_size || m_data[m_pos] != 0xFF || m_data[m_pos + 1] != 0xD0 + (index & 7))
      return false;
    m_pos += 2;
    return true;
  }

private:
  uint32_t NextByte()
  {
    if (m_pos >= m_size) {
      m_ranOut = true;
      return 0;
    }
    const uint8_t b = m_data[m_pos];
    if (b != 0xFF) {
      ++m_pos;
      return b;
    }
    if (m_pos + 1 < m_size && m_data[m_pos + 1] == 0x00) {
      m_pos += 2;
      return 0xFF;
    }
    m_ranOut = true; // a marker: the segment ends here and the position stays on it
    return 0;
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos;
  uint32_t m_byte = 0;
  uint32_t m_count = 0;
  bool m_ranOut = false;
};

struct Component
{
  uint32_t id = 0;
  uint32_t h = 1, v = 1;
  uint32_t quant = 0;
  uint32_t planeWidth = 0, planeHeight = 0; // samples, whole MCUs
  uint32_t blocksWide = 0, blocksHigh = 0;  // blocks that cover the component's own size
  std::vector<uint8_t> plane;
  bool scanned = false;
  int32_t dcPredictor = 0;
  uint32_t dcTable = 0, acTable = 0;
};

class CJpegDecoder
{
public:
  CJpegDecoder(const uint8_t* data, size_t size, const char** reason) : m_data(data), m_size(size), m_reason(reason)
  {
    // cos table for the IDCT: C(u) / 2 * cos((2x + 1) u pi / 16)
    for (uint32_t x = 0; x < 8; ++x)
      for (uint32_t u = 0; u < 8; ++u) {
        const double c = u == 0 ? std::sqrt(0.5) : 1.0;
        m_cos[x][u] = static_cast<float>(c / 2 * std::cos((2.0 * x + 1) * u * 3.14159265358979323846 / 16));
      }
  }

  bool Decode(CImage& image);

private:
  bool Fail(const char* text) { return ImageFail(m_reason, text); }
  bool ReadFrame(const uint8_t* p, uint32_t length);
  bool AllScanned() const;
  bool ReadQuant(const uint8_t* p, uint32_t length);
  bool ReadHuffman(const uint8_t* p, uint32_t length);
  bool ReadScan(const uint8_t* p, uint32_t length, size_t scanStart, size_t& scanEnd);
  bool DecodeBlock(CBitReader& bits, Component& c, uint8_t* out, uint32_t stride);
  bool DecodeHuffman(CBitReader& bits, const HuffmanTable& t, uint32_t& symbol);
  void Idct(const float in[64], uint8_t* out, uint32_t stride) const;
  bool Output(CImage& image);

  const uint8_t* m_data;
  size_t m_size;
  const char** m_reason;

  uint16_t m_quant[kTables][64] = {}; // natural order
  bool m_quantPresent[kTables] = {};
  HuffmanTable m_dc[kTables], m_ac[kTables];
  uint32_t m_restartInterval = 0;
  bool m_frame = false;
  bool m_jfif = false;
  int m_adobeTransform = -1; // -1 without an Adobe segment
  uint32_t m_width = 0, m_height = 0;
  uint32_t m_hMax = 1, m_vMax = 1;
  uint32_t m_mcusWide = 0, m_mcusHigh = 0;
  uint32_t m_componentCount = 0;
  Component m_components[kMaxComponents];
  float m_cos[8][8] = {};
};

bool CJpegDecoder::Decode(CImage& image)
{
  if (m_size < 4 || m_data[0] != 0xFF || m_data[1] != 0xD8)
    return Fail("not a JPEG file");
  size_t pos = 2;
  for (;;) {
    // Markers may be preceded by any number of fill bytes (0xFF).
    if (pos >= m_size) {
      // A file cut after its last scan still holds the whole picture.
      if (AllScanned())
        break;
      return Fail(kTruncated);
    }
    if (m_data[pos] != 0xFF)
      return Fail(kDamaged);
    while (pos < m_size && m_data[pos] == 0xFF)
      ++pos;
    if (pos >= m_size)
      return Fail(kTruncated);
    const uint32_t marker = m_data[pos++];
    if (marker == 0xD9) // end of image
      break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) // stand-alone markers, stray restarts
      continue;
    if (marker == 0x00 || marker == 0xD8)
      return Fail(kDamaged);
    if (m_size - pos < 2)
      return Fail(kTruncated);
    const uint32_t length = Be16(m_data + pos);
    if (length < 2 || length > m_size - pos)
      return Fail(kTruncated);
    const uint8_t* body = m_data + pos + 2;
    const uint32_t bodyLength = length - 2;
    pos += length;

    switch (marker) {
    case 0xC0:
    case 0xC1:
      if (!ReadFrame(body, bodyLength))
        return false;
      break;
    case 0xC2:
    case 0xC6:
      return Fail("progressive JPEG images are not read");
    case 0xC3:
    case 0xC7:
      return Fail("lossless JPEG images are not read");
    case 0xC5:
      return Fail("hierarchical JPEG images are not read");
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
      return Fail("arithmetic-coded JPEG images are not read");
    case 0xC8:
      return Fail(kDamaged);
    case 0xC4:
      if (!ReadHuffman(body, bodyLength))
        return false;
      break;
    case 0xDB:
      if (!ReadQuant(body, bodyLength))
        return false;
      break;
    case 0xDD:
      if (bodyLength != 2)
        return Fail(kDamaged);
      m_restartInterval = Be16(body);
      break;
    case 0xDA: {
      size_t scanEnd = 0;
      if (!ReadScan(body, bodyLength, pos, scanEnd))
        return false;
      pos = scanEnd;
      break;
    }
    case 0xDC:
      return Fail("JPEG images sized by a DNL marker are not read");
    case 0xE0:
      if (bodyLength >= 5 && std::memcmp(body, "JFIF\0", 5) == 0)
        m_jfif = true;
      break;
    case 0xEE:
      if (bodyLength >= 12 && std::memcmp(body, "Adobe", 5) == 0)
        m_adobeTransform = body[11];
      break;
    default: // other APPn, COM and reserved segments: skipped (EXIF orientation included)
      break;
    }
  }
  if (!m_frame)
    return Fail("missing JPEG frame header");
  if (!AllScanned())
    return Fail("missing JPEG scan");
  return Output(image);
}

bool CJpegDecoder::AllScanned() const
{
  for (uint32_t i = 0; i < m_componentCount; ++i)
    if (!m_components[i].scanned)
      return false;
  return m_frame;
}

bool CJpegDecoder::ReadFrame(const uint8_t* p, uint32_t length)
{
  if (m_frame)
    return Fail(kDamaged);
  if (length < 6)
    return Fail(kTruncated);
  const uint32_t precision = p[0];
  if (precision == 12 || precision == 16)
    return Fail("12-bit JPEG images are not read");
  if (precision != 8)
    return Fail(kDamaged);
  m_height = Be16(p + 1);
  m_width = Be16(p + 3);
  const uint32_t count = p[5];
  if (count == 4)
    return Fail("CMYK JPEG images are not read");
  if (count != 1 && count != 3)
    return Fail("unsupported JPEG components");
  if (length != 6 + 3 * count)
    return Fail(kDamaged);
  if (m_height == 0)
    return Fail("JPEG images sized by a DNL marker are not read");
  if (m_width == 0)
    return Fail("bad JPEG size");
  if (!ImageSizeAllowed(m_width, m_height))
    return Fail("JPEG too large");
  m_componentCount = count;
  m_hMax = m_vMax = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* q = p + 6 + 3 * i;
    Component& c = m_components[i];
    c.id = q[0];
    c.h = q[1] >> 4;
    c.v = q[1] & 15;
    c.quant = q[2];
    for (uint32_t j = 0; j < i; ++j)
      if (m_components[j].id == c.id)
        return Fail(kDamaged);
    if (c.h < 1 || c.h > 2 || c.v < 1 || c.v > 2)
      return Fail("unsupported JPEG sampling");
    if (c.quant >= kTables)
      return Fail(kDamaged);
    m_hMax = c.h > m_hMax ? c.h : m_hMax;
    m_vMax = c.v > m_vMax ? c.v : m_vMax;
  }
  m_mcusWide = (m_width + 8 * m_hMax - 1) / (8 * m_hMax);
  m_mcusHigh = (m_height + 8 * m_vMax - 1) / (8 * m_vMax);
  uint64_t blocks = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Component& c = m_components[i];
    c.planeWidth = m_mcusWide * c.h * 8;
    c.planeHeight = m_mcusHigh * c.v * 8;
    // The component's own size is ceil(X * H / Hmax) by ceil(Y * V / Vmax) (T.81 A.1.1).
    const uint32_t w = (m_width * c.h + m_hMax - 1) / m_hMax;
    const uint32_t h = (m_height * c.v + m_vMax - 1) / m_vMax;
    c.blocksWide = (w + 7) / 8;
    c.blocksHigh = (h + 7) / 8;
    blocks += static_cast<uint64_t>(c.blocksWide) * c.blocksHigh;
  }
  if (blocks > kMaxBlocksPerByte * m_size)
    return Fail(kTruncated);
  m_frame = true;
  return true;
}

bool CJpegDecoder::ReadQuant(const uint8_t* p, uint32_t length)
{
  while (length > 0) {
    const uint32_t precision = p[0] >> 4, id = p[0] & 15;
    if (precision > 1 || id >= kTables)
      return Fail("bad JPEG quantisation table");
    const uint32_t bytes = 1 + 64 * (precision + 1);
    if (length < bytes)
      return Fail(kTruncated);
    for (uint32_t k = 0; k < 64; ++k)
      m_quant[id][kZigZag[k]] = static_cast<uint16_t>(precision ? Be16(p + 1 + 2 * k) : p[1 + k]);
    m_quantPresent[id] = true;
    p += bytes;
    length -= bytes;
  }
  return true;
}

bool CJpegDecoder::ReadHuffman(const uint8_t* p, uint32_t length)
{
  while (length > 0) {
    if (length < 17)
      return Fail(kTruncated);
    const uint32_t tableClass = p[0] >> 4, id = p[0] & 15;
    if (tableClass > 1 || id >= kTables)
      return Fail("bad JPEG Huffman table");
    uint32_t total = 0;
    for (uint32_t i = 0; i < 16; ++i)
      total += p[1 + i];
    if (total > 256)
      return Fail("bad JPEG Huffman table");
    if (length - 17 < total)
      return Fail(kTruncated);
    HuffmanTable& t = tableClass ? m_ac[id] : m_dc[id];
    if (!BuildHuffman(p + 1, p + 17, total, t))
      return Fail("bad JPEG Huffman table");
    p += 17 + total;
    length -= 17 + total;
  }
  return true;
}

bool CJpegDecoder::DecodeHuffman(CBitReader& bits, const HuffmanTable& t, uint32_t& symbol)
{
  int32_t code = 0;
  for (uint32_t length = 1; length <= 16; ++length) {
    code = (code << 1) | static_cast<int32_t>(bits.Bit());
    if (code <= t.maxCode[length]) {
      // Canonical codes keep the index inside the symbols read; the check guards the table itself.
      const int32_t index = t.valueBase[length] + code;
      if (index < 0 || index > 255)
        return false;
      symbol = t.symbols[index];
      return true;
    }
  }
  return false;
}

// The value of an s-bit magnitude category (T.81 F.2.2.1, EXTEND).
int32_t Extend(uint32_t v, uint32_t s)
{
  if (s == 0)
    return 0;
  if (v < (1u << (s - 1)))
    return static_cast<int32_t>(v) - static_cast<int32_t>((1u << s) - 1);
  return static_cast<int32_t>(v);
}

bool CJpegDecoder::DecodeBlock(CBitReader& bits, Component& c, uint8_t* out, uint32_t stride)
{
  const HuffmanTable& dc = m_dc[c.dcTable];
  const HuffmanTable& ac = m_ac[c.acTable];
  const uint16_t* q = m_quant[c.quant];
  float coef[64] = {};
  uint32_t s = 0;
  if (!DecodeHuffman(bits, dc, s) || s > 11)
    return Fail(kDamaged);
  // A damaged file could push the predictor without bound; a real one stays within +-2^11 * 8.
  int32_t dcValue = c.dcPredictor + Extend(bits.Bits(s), s);
  if (dcValue > 65535)
    dcValue = 65535;
  if (dcValue < -65535)
    dcValue = -65535;
  c.dcPredictor = dcValue;
  coef[0] = static_cast<float>(dcValue) * q[0];
  for (uint32_t k = 1; k < 64;) {
    uint32_t rs = 0;
    if (!DecodeHuffman(bits, ac, rs))
      return Fail(kDamaged);
    const uint32_t run = rs >> 4, size = rs & 15;
    if (size == 0) {
      if (run != 15)
        break; // end of block
      k += 16;
      continue;
    }
    k += run;
    if (k > 63)
      return Fail(kDamaged);
    coef[kZigZag[k]] = static_cast<float>(Extend(bits.Bits(size), size)) * q[kZigZag[k]];
    ++k;
  }
  Idct(coef, out, stride);
  return true;
}

void CJpegDecoder::Idct(const float in[64], uint8_t* out, uint32_t stride) const
{
  // Rows then columns: f(x, y) = sum_u sum_v C(u) C(v) / 4 F(v, u) cos(..x..u) cos(..y..v).
  float rows[64];
  for (uint32_t v = 0; v < 8; ++v)
    for (uint32_t x = 0; x < 8; ++x) {
      float sum = 0;
      for (uint32_t u = 0; u < 8; ++u)
        sum += m_cos[x][u] * in[v * 8 + u];
      rows[v * 8 + x] = sum;
    }
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) {
      float sum = 0;
      for (uint32_t v = 0; v < 8; ++v)
        sum += m_cos[y][v] * rows[v * 8 + x];
      const float value = std::nearbyint(sum + 128.0f);
      // Written as a negated test so that anything not in range, NaN included, is clamped.
      out[y * stride + x] = !(value >= 0.0f) ? 0 : value > 255.0f ? 255 : static_cast<uint8_t>(value);
    }
}

bool CJpegDecoder::ReadScan(const uint8_t* p, uint32_t length, size_t scanStart, size_t& scanEnd)
{
  if (!m_frame)
    return Fail("missing JPEG frame header");
  if (length < 1)
    return Fail(kTruncated);
  const uint32_t count = p[0];
  if (count < 1 || count > m_componentCount || length != 4 + 2 * count)
    return Fail(kDamaged);
  Component* scan[kMaxComponents] = {};
  uint32_t blocksPerMcu = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = p[1 + 2 * i], tables = p[2 + 2 * i];
    Component* c = nullptr;
    for (uint32_t j = 0; j < m_componentCount; ++j)
      if (m_components[j].id == id)
        c = &m_components[j];
    if (!c)
      return Fail(kDamaged);
    for (uint32_t j = 0; j < i; ++j)
      if (scan[j] == c)
        return Fail(kDamaged);
    c->dcTable = tables >> 4;
    c->acTable = tables & 15;
    if (c->dcTable >= kTables || c->acTable >= kTables)
      return Fail(kDamaged);
    if (!m_dc[c->dcTable].present || !m_ac[c->acTable].present || !m_quantPresent[c->quant])
      return Fail("missing JPEG tables");
    scan[i] = c;
    blocksPerMcu += c->h * c->v;
  }
  const uint8_t* tail = p + 1 + 2 * count;
  if (tail[0] != 0 || tail[1] != 63 || tail[2] != 0) // spectral selection and approximation: sequential
    return Fail(kDamaged);
  if (count > 1 && blocksPerMcu > 10)
    return Fail(kDamaged);

  for (uint32_t i = 0; i < count; ++i) {
    Component& c = *scan[i];
    if (c.plane.empty())
      c.plane.assign(static_cast<size_t>(c.planeWidth) * c.planeHeight, 0);
    c.dcPredictor = 0;
    c.scanned = true;
  }

  // One component alone is coded block by block over its own size; several are interleaved in MCUs.
  const uint32_t unitsWide = count == 1 ? scan[0]->blocksWide : m_mcusWide;
  const uint32_t unitsHigh = count == 1 ? scan[0]->blocksHigh : m_mcusHigh;
  const uint64_t units = static_cast<uint64_t>(unitsWide) * unitsHigh;
  CBitReader bits(m_data, m_size, scanStart);
  uint32_t restarts = 0;
  for (uint64_t n = 0; n < units; ++n) {
    if (m_restartInterval && n > 0 && n % m_restartInterval == 0) {
      if (bits.RanOut() || !bits.Restart(restarts++))
        return Fail(kDamaged);
      for (uint32_t i = 0; i < count; ++i)
        scan[i]->dcPredictor = 0;
    }
    const uint32_t ux = static_cast<uint32_t>(n % unitsWide), uy = static_cast<uint32_t>(n / unitsWide);
    for (uint32_t i = 0; i < count; ++i) {
      Component& c = *scan[i];
      const uint32_t h = count == 1 ? 1 : c.h, v = count == 1 ? 1 : c.v;
      for (uint32_t by = 0; by < v; ++by)
        for (uint32_t bx = 0; bx < h; ++bx) {
          const size_t x = (static_cast<size_t>(ux) * h + bx) * 8, y = (static_cast<size_t>(uy) * v + by) * 8;
          if (!DecodeBlock(bits, c, c.plane.data() + y * c.planeWidth + x, c.planeWidth))
            return false;
        }
    }
    if (bits.RanOut())
      return Fail(kTruncated);
  }
  // The next marker follows, perhaps after bytes a careless encoder left; stuffed 0xFF 0x00 pairs and
  // stray restarts belong to the scan.
  size_t pos = bits.Pos();
  while (pos < m_size) {
    if (m_data[pos] == 0xFF && pos + 1 < m_size) {
      const uint8_t next = m_data[pos + 1];
      if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
        break;
    }
    ++pos;
  }
  scanEnd = pos;
  return true;
}

uint8_t ClampByte(float v)
{
  const float r = std::nearbyint(v);
  return !(r >= 0.0f) ? 0 : r > 255.0f ? 255 : static_cast<uint8_t>(r);
}

bool CJpegDecoder::Output(CImage& image)
{
  if (!image.Allocate(m_width, m_height))
    return Fail("JPEG too large");
  // Three components are YCbCr (JFIF) unless an Adobe segment says "no transform" or, without JFIF or
  // Adobe segments, the component ids spell R, G, B.
  bool rgb = false;
  if (m_componentCount == 3) {
    if (m_adobeTransform >= 0)
      rgb = m_adobeTransform == 0;
    else if (!m_jfif)
      rgb = m_components[0].id == 'R' && m_components[1].id == 'G' && m_components[2].id == 'B';
  }
  for (uint32_t y = 0; y < m_height; ++y)
    for (uint32_t x = 0; x < m_width; ++x) {
      uint32_t s[kMaxComponents] = {};
      for (uint32_t i = 0; i < m_componentCount; ++i) {
        const Component& c = m_components[i];
        // Replication: the sample that covers this pixel.
        const size_t cx = x * c.h / m_hMax, cy = y * c.v / m_vMax;
        s[i] = c.plane[cy * c.planeWidth + cx];
      }
      uint32_t r, g, b;
      if (m_componentCount == 1) {
        r = g = b = s[0];
      } else if (rgb) {
        r = s[0];
        g = s[1];
        b = s[2];
      } else { // JFIF's YCbCr to RGB
        const float luma = static_cast<float>(s[0]), cb = static_cast<float>(s[1]) - 128.0f,
                    cr = static_cast<float>(s[2]) - 128.0f;
        r = ClampByte(luma + 1.402f * cr);
        g = ClampByte(luma - 0.344136f * cb - 0.714136f * cr);
        b = ClampByte(luma + 1.772f * cb);
      }
      image.At(x, y) = MakeArgb(255, r, g, b);
    }
  image.fileType = ImageFileType::Jpeg;
  image.mipLevels = 1;
  image.sourceFormat = PixelFormat::X8R8G8B8;
  return true;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, CImage& image, const char** reason)
{
  image = CImage{};
  if (!data)
    return ImageFail(reason, "not a JPEG file");
  CJpegDecoder decoder(data, size, reason);
  if (!decoder.Decode(image)) {
    image = CImage{};
    return false;
  }
  return true;
}
