#include "mesh/XBinaryTokenizer.h"

#include <cstring>

namespace {

enum : uint16_t {
  kName = 1,
  kString = 2,
  kInteger = 3,
  kGuid = 5,
  kIntegerList = 6,
  kFloatList = 7,
  kOpenBrace = 10,
  kCloseBrace = 11,
  kOpenParen = 12,
  kDot = 18,
  kComma = 19,
  kSemicolon = 20,
  kTemplate = 31,
  kFirstKeyword = 40,
  kLastKeyword = 52,
};

// Spelled as the text form writes them, so a template body reads the same in both forms.
constexpr const char* kKeywords[] = {"WORD",   "DWORD", "FLOAT",   "DOUBLE",  "CHAR",    "UCHAR", "SWORD",
                                     "SDWORD", "VOID",  "LPSTR",   "UNICODE", "CSTRING", "ARRAY"};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == kLastKeyword - kFirstKeyword + 1);

uint32_t LoadU32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

std::string_view Chars(const uint8_t* p, size_t n)
{
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

} // namespace

bool CXBinaryTokenizer::Fail(XTokenData& token, const char* why)
{
  failure_ = why;
  p_ = end_;
  listLeft_ = 0;
  token = XTokenData{};
  token.kind = XToken::Error;
  return true;
}

bool CXBinaryTokenizer::Take(size_t n, const uint8_t*& at)
{
  if (static_cast<size_t>(end_ - p_) < n)
    return false;
  at = p_;
  p_ += n;
  return true;
}

bool CXBinaryTokenizer::TakeU16(uint16_t& v)
{
  const uint8_t* at;
  if (!Take(2, at))
    return false;
  v = static_cast<uint16_t>(at[0] | at[1] << 8);
  return true;
}

bool CXBinaryTokenizer::TakeU32(uint32_t& v)
{
  const uint8_t* at;
  if (!Take(4, at))
    return false;
  v = LoadU32(at);
  return true;
}

XTokenData CXBinaryTokenizer::ListElement()
{
  XTokenData token;
  --listLeft_;
  token.kind = listKind_;
  token.hasValue = true;
  // The list's length was checked against the data when it began, and nothing else is read inside it.
  if (listKind_ == XToken::Integer) {
    token.integer = LoadU32(p_);
    p_ += 4;
  } else if (doubles_) {
    std::memcpy(&token.real, p_, 8); // IEEE little-endian, as on every host the program runs on
    p_ += 8;
  } else {
    float f;
    std::memcpy(&f, p_, 4);
    token.real = f;
    p_ += 4;
  }
  return token;
}

bool CXBinaryTokenizer::Record(XTokenData& token)
{
  token = XTokenData{};
  if (failure_)
    return true; // End after the one Error
  if (listLeft_ > 0) {
    token = ListElement();
    return true;
  }
  uint16_t id;
  if (p_ == end_)
    return true;
  if (!TakeU16(id))
    return Fail(token, "binary token cut short");
  const uint8_t* at;
  uint32_t count;
  switch (id) {
  case kName:
  case kString:
    if (!TakeU32(count) || !Take(count, at))
      return Fail(token, id == kName ? "binary name cut short" : "binary string cut short");
    token.kind = id == kName ? XToken::Name : XToken::String;
    token.text = Chars(at, count);
    if (id == kString) {
      // The record ends with its separator, written as a u16 token; some writers give it the 4 bytes
      // the format's description shows, whose upper half (0, not a token) is passed over.
      uint16_t terminator;
      if (!TakeU16(terminator) || (terminator != kComma && terminator != kSemicolon))
        return Fail(token, "binary string without its terminator");
      if (end_ - p_ >= 2 && p_[0] == 0 && p_[1] == 0)
        p_ += 2;
    }
    return true;
  case kInteger:
    if (!TakeU32(token.integer))
      return Fail(token, "binary integer cut short");
    token.kind = XToken::Integer;
    token.hasValue = true;
    return true;
  case kGuid:
    if (!Take(16, at))
      return Fail(token, "binary GUID cut short");
    token.kind = XToken::Guid;
    return true;
  case kIntegerList:
  case kFloatList: {
    const size_t size = id == kIntegerList || !doubles_ ? 4 : 8;
    if (!TakeU32(count) || static_cast<uint64_t>(count) * size > Remaining())
      return Fail(token, "binary list longer than the data");
    listKind_ = id == kIntegerList ? XToken::Integer : XToken::Float;
    listLeft_ = count;
    if (count == 0)
      return false;
    token = ListElement();
    return true;
  }
  case kOpenBrace:
    token.kind = XToken::OpenBrace;
    return true;
  case kCloseBrace:
    token.kind = XToken::CloseBrace;
    return true;
  case kComma:
    token.kind = XToken::Comma;
    return true;
  case kSemicolon:
    token.kind = XToken::Semicolon;
    return true;
  case kTemplate:
    token.kind = XToken::Name;
    token.text = "template";
    return true;
  default:
    break;
  }
  if (id >= kOpenParen && id <= kDot) {
    token.kind = XToken::Other;
    return true;
  }
  if (id >= kFirstKeyword && id <= kLastKeyword) {
    token.kind = XToken::Name;
    token.text = kKeywords[id - kFirstKeyword];
    return true;
  }
  return Fail(token, "unknown binary token");
}

XTokenData CXBinaryTokenizer::Scan()
{
  // An empty list gives no token, as an empty text list gives none; the loop passes over any run of them.
  XTokenData token;
  while (!Record(token)) {
  }
  return token;
}
