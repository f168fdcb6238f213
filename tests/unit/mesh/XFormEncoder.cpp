/*
 * Turns a text .x file into binary tokens, and any .x file into compressed blocks, to feed a
 * reader under test. The encoder makes one pass over the text; numbers gather in a pending run,
 * and names, strings, GUIDs and brackets flush that run first, so that records leave in source
 * order. Compression works on finished bytes, so it can take the encoder's output as well as plain
 * text. Both take the first 16 bytes as the header, so the input must have at least that many.
 */
#include "XFormEncoder.h"

#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace {

// Low byte first whatever the host's order; bits above 16 are dropped, so 0x1234 is written as 34
// 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
// Copies the host's own byte order, unlike PutU16, so floats come out low byte first only on a
// little-endian host.
template <typename T>
void PutRaw(std::vector<uint8_t>& out, T v)
{
  uint8_t b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.insert(out.end(), b, b + sizeof v);
}

bool IsNameStart(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// One pending run of numbers, written as a list when it ends.
struct Run
{
  bool floats = false;
  // Kept as text until the flush, when the options decide between float and double.
  std::vector<std::string> values;
};

class CEncoder
{
public:
  explicit CEncoder(const XBinaryOptions& o) : o_(o) {}

  std::vector<uint8_t> Encode(const std::string& text)
  {
    out_.assign(text.begin(), text.begin() + 16);
    std::memcpy(out_.data() + 8, "bin ", 4);
    // Bytes 12-15 of the header give the float width in bits; bytes 0-7, with the version, stay as
    // in the text.
    std::memcpy(out_.data() + 12, o_.doubles ? "0064" : "0032", 4);
    size_t i = 16;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i;
      } else if (c == '#' || (c == '/' && text[i + 1] == '/')) {
        while (i < text.size() && text[i] != '\n')
          ++i;
      } else if (c == ',' || c == ';') {
        // A dropped separator leaves the run open, so "1;2;3;" becomes one list of three; a kept
        // one has to end the run to stay in its place.
        if (o_.keepSeparators) {
          Flush();
          PutU16(out_, c == ',' ? 19 : 20);
        }
        ++i;
      } else if (c == '"') {
        Flush();
        const size_t end = text.find('"', i + 1);
        PutU16(out_, 2);
        // The length leaves out both quotes: an opening quote at 5 and a closing one at 8 give 2.
        // There are no escapes, so the next quote ends the string.
        PutU32(out_, static_cast<uint32_t>(end - i - 1));
        out_.insert(out_.end(), text.begin() + static_cast<long>(i) + 1, text.begin() + static_cast<long>(end));
        i = end + 1;
        // The terminator is the separator after the string, taken into the record.
        while (text[i] == ' ')
          ++i;
        // Anything but a comma, even no separator at all, is written as a semicolon.
        const bool comma = text[i] == ',';
        if (text[i] == ',' || text[i] == ';')
          ++i;
        if (o_.wideTerminator)
          PutU32(out_, comma ? 19 : 20);
        else
          PutU16(out_, comma ? 19 : 20);
      } else if (c == '<') {
        Flush();
        i = text.find('>', i) + 1;
        PutU16(out_, 5);
        // The GUID's text is skipped; the bytes are a fixed pattern 00, 11, 22 up to FF.
        for (int k = 0; k < 16; ++k)
          out_.push_back(static_cast<uint8_t>(k * 17));
      } else if (IsNameStart(c)) {
        Flush();
        size_t end = i;
        while (end < text.size() && (IsNameStart(text[end]) || IsDigit(text[end]) || text[end] == '-' || text[end] == '.'))
          ++end;
        Name(text.substr(i, end - i));
        i = end;
      } else if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
        size_t end = i + 1;
        while (end < text.size() && (IsDigit(text[end]) || std::strchr(".eE+-", text[end])))
          ++end;
        Number(text.substr(i, end - i));
        i = end;
      } else {
        Flush();
        static const char kPunctuation[] = "{}()[]<>.";
        const char* at = std::strchr(kPunctuation, c);
        if (!at)
          throw std::runtime_error(std::string("cannot encode '") + c + "'");
        // The code comes from the position in kPunctuation, '{' 10, '}' 11, '(' 12, so the order
        // of that string matters.
        PutU16(out_, static_cast<uint32_t>(10 + (at - kPunctuation)));
        ++i;
      }
    }
    Flush();
    return out_;
  }

private:
  void Name(const std::string& name)
  {
    static const char* const kKeywords[] = {"WORD",  "DWORD", "FLOAT",   "DOUBLE",  "CHAR", "UCHAR", "SWORD",
                                            "SDWORD", "VOID", "LPSTR", "UNICODE", "CSTRING", "ARRAY"};
    if (name == "template") {
      PutU16(out_, 31);
      return;
    }
    for (int k = 0; k < 13; ++k) {
      if (name == kKeywords[k]) {
        // The order of the table gives the code: WORD is 40 and ARRAY, the last, 52.
        PutU16(out_, static_cast<uint32_t>(40 + k));
        return;
      }
    }
    PutU16(out_, 1);
    PutU32(out_, static_cast<uint32_t>(name.size()));
    out_.insert(out_.end(), name.begin(), name.end());
  }

  void Number(const std::string& text)
  {
    const bool isFloat = text.find_first_of(".eE") != std::string::npos;
    // A list holds one kind, so "3; 1.5;" ends the integer run before the float starts one.
    if (!run_.values.empty() && run_.floats != isFloat)
      Flush();
    run_.floats = isFloat;
    run_.values.push_back(text);
    if (!o_.lists)
      Flush();
  }

  void Flush()
  {
    if (run_.values.empty())
      return;
    // Without lists the run has exactly one value. An integer gets its own record, a float still
    // goes out as a list with count 1.
    if (!run_.floats && !o_.lists) {
      PutU16(out_, 3);
      PutU32(out_, static_cast<uint32_t>(std::stoul(run_.values[0])));
    } else {
      PutU16(out_, run_.floats ? 7 : 6);
      PutU32(out_, static_cast<uint32_t>(run_.values.size()));
      for (const std::string& v : run_.values) {
        if (!run_.floats)
          PutU32(out_, static_cast<uint32_t>(std::stoul(v)));
        else if (o_.doubles)
          PutRaw(out_, std::stod(v));
        else
          PutRaw(out_, std::stof(v));
      }
    }
    run_.values.clear();
  }

  XBinaryOptions o_;
  std::vector<uint8_t> out_;
  Run run_;
};

} // namespace

std::vector<uint8_t> EncodeXBinary(const std::string& text, const XBinaryOptions& options)
{
  return CEncoder(options).Encode(text);
}

std::vector<uint8_t> CompressX(const std::vector<uint8_t>& file, size_t blockSize, bool countHeader)
{
  std::vector<uint8_t> out(file.begin(), file.begin() + 16);
  std::memcpy(out.data() + 8, std::memcmp(out.data() + 8, "txt ", 4) == 0 ? "tzip" : "bzip", 4);
  const size_t body = file.size() - 16;
  PutU32(out, static_cast<uint32_t>(countHeader ? body + 16 : body));
  // Blocks start after the header. blockSize must be above 0 for the loop to advance, and both
  // sizes of a block must fit in 16 bits.
  for (size_t at = 16; at < file.size(); at += blockSize) {
    const size_t n = std::min(blockSize, file.size() - at);
    z_stream z{};
    // The negative window size asks zlib for raw deflate data without its header and checksum,
    // with a 32 KB window.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // The history can span several earlier blocks but not the header: with blocks of 100, the
    // third starts at 216 and gets 200 bytes.
    const size_t history = std::min<size_t>(at - 16, 32768);
    if (history > 0)
      deflateSetDictionary(&z, file.data() + at - history, static_cast<uInt>(history));
    // Room for the worst case, so that a single Z_FINISH call can end the stream.
    std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(n)) + 16);
    z.next_in = const_cast<Bytef*>(file.data() + at);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
      throw std::runtime_error("deflate failed");
    packed.resize(z.total_out);
    deflateEnd(&z);
    PutU16(out, static_cast<uint32_t>(n));
    // The packed size counts the two bytes "CK" as well.
    PutU16(out, static_cast<uint32_t>(packed.size() + 2));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
  return std::vector<uint8_t>(text.begin(), text.end());
}
