#pragma once
// Tokens of the DirectX .x binary form ("bin "): little-endian u16 token ids, some followed by a record.
//   1 name: u32 count, count characters        2 string: u32 count, characters, terminator ("," or ";")
//   3 integer: u32                             5 GUID: 16 bytes
//   6 integer list: u32 count, count u32       7 float list: u32 count, count floats (4 or 8 bytes each)
//   10-20 punctuation "{ } ( ) [ ] < > . , ;", 31 "template", 40-52 the template keywords (WORD ... ARRAY)
// Lists come out one Integer or Float token per element, as the text form gives them. The template
// keywords come out as names. An unknown id or a record running past the end stops the source: it
// gives one Error token, then End, and Failure says why.
#include "mesh/XTokenSource.h"

class CXBinaryTokenizer : public CXTokenSource
{
public:
  // `doubles`: float lists hold 8-byte doubles (header float size "0064") instead of 4-byte floats.
  CXBinaryTokenizer(const uint8_t* begin, const uint8_t* end, bool doubles)
      : p_(begin), end_(end), doubles_(doubles)
  {
  }

  size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }
  const char* Failure() const override { return failure_; }

protected:
  XTokenData Scan() override;

private:
  bool Record(XTokenData& token); // the next record; false for an empty list, which gives no token
  XTokenData ListElement();       // the next element of the list being read
  bool Fail(XTokenData& token, const char* why);
  bool Take(size_t n, const uint8_t*& at);
  bool TakeU16(uint16_t& v);
  bool TakeU32(uint32_t& v);

  const uint8_t* p_;
  const uint8_t* end_;
  bool doubles_;
  XToken listKind_ = XToken::End; // Integer or Float while inside a list
  uint32_t listLeft_ = 0;
  const char* failure_ = nullptr;
};
