#pragma once
// Tokens of the DirectX .x text format: names, integers, floats, strings, GUIDs and the punctuation
// "{ } , ;". Comments ("//" and "#") run to the end of the line. The tokenizer never reads outside the
// given range; a malformed token yields an Error token.
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class XToken { End, Error, Name, Integer, Float, String, Guid, OpenBrace, CloseBrace, Comma, Semicolon };

class CXTokenizer
{
public:
  CXTokenizer(const char* begin, const char* end) : p_(begin), end_(end) {}

  XToken Next();
  XToken Peek();
  // Text of the last token from Next (names, numbers without the sign handling, strings without quotes).
  std::string_view Text() const { return text_; }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

private:
  XToken Scan();
  const char* p_;
  const char* end_;
  std::string_view text_;
  bool peeked_ = false;
  XToken peekToken_ = XToken::End;
  std::string_view peekText_;
};
