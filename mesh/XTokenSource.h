#pragma once
// The tokens the .x reader works on, whichever form of the file they come from: the text form
// (CXTokenizer) or the binary token form (CXBinaryTokenizer). A source hands out one token at a time
// with one token of look-ahead; numbers carry their value, so the reader never cares how they were
// written.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Other: punctuation the reader never needs ("( ) [ ] < > ." of the binary form), passed over where
// objects are skipped.
enum class XToken { End, Error, Name, Integer, Float, String, Guid, OpenBrace, CloseBrace, Comma, Semicolon, Other };

enum class XNumber { Ok, Bad, OutOfRange };

struct XTokenData
{
  XToken kind = XToken::End;
  std::string_view text; // names, strings without quotes, numbers as written (text form only)
  bool hasValue = false; // numbers of the binary form carry their value instead of text
  uint32_t integer = 0;
  double real = 0;
};

class CXTokenSource
{
public:
  virtual ~CXTokenSource() = default;

  XToken Next();
  XToken Peek();
  std::string_view Text() const { return current_.text; }
  // Value of the last Integer token.
  XNumber IntegerValue(uint32_t& v) const;
  // Value of the last Integer or Float token as a finite float.
  XNumber FloatValue(float& v) const;
  // Bytes not yet read: bounds the counts a file declares.
  virtual size_t Remaining() const = 0;
  // Why the source stopped early (a malformed binary token), or null.
  virtual const char* Failure() const { return nullptr; }

protected:
  virtual XTokenData Scan() = 0;

private:
  XTokenData current_;
  XTokenData peeked_;
  bool hasPeeked_ = false;
};
