/*
 * Cuts the text into tokens in one forward pass of p_ towards end_. Scan wraps ScanToken, which
 * skips blanks and comments and then chooses the token by its first character. Token text is a
 * view into the input, so that buffer must outlive the tokens.
 */
#include "mesh/XTokenizer.h"

namespace {

bool IsNameStart(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c)
{
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

} // namespace

XTokenData CXTokenizer::Scan()
{
  XTokenData token;
  token.kind = ScanToken(token.text);
  return token;
}

XToken CXTokenizer::ScanToken(std::string_view& text)
{
  for (;;) {
    // NUL bytes count as blanks, so zero padding after the last object still ends in End.
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n' || *p_ == '\0'))
      ++p_;
    if (p_ >= end_) {
      text = {};
      return XToken::End;
    }
    if (*p_ == '#' || (*p_ == '/' && end_ - p_ >= 2 && p_[1] == '/')) {
      while (p_ < end_ && *p_ != '\n')
        ++p_;
      continue;
    }
    break;
  }
  const char* start = p_;
  const char c = *p_;
  switch (c) {
  case '{':
    ++p_;
    return XToken::OpenBrace;
  case '}':
    ++p_;
    return XToken::CloseBrace;
  case ',':
    ++p_;
    return XToken::Comma;
  case ';':
    ++p_;
    return XToken::Semicolon;
  case '"': {
    ++p_;
    const char* s = p_;
    while (p_ < end_ && *p_ != '"')
      ++p_;
    // An unclosed quote has used up the input by now, so the token after this Error is End.
    if (p_ >= end_)
      return XToken::Error;
    text = std::string_view(s, static_cast<size_t>(p_ - s));
    ++p_;
    return XToken::String;
  }
  case '<': {
    while (p_ < end_ && *p_ != '>')
      ++p_;
    if (p_ >= end_)
      return XToken::Error;
    ++p_;
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    return XToken::Guid;
  }
  default:
    break;
  }
  if (IsNameStart(c)) {
    while (p_ < end_ && IsNameChar(*p_))
      ++p_;
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    return XToken::Name;
  }
  // Only the rough shape is settled here: "1.2.3" becomes one Float token, which FloatValue then
  // rejects as Bad.
  if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
    bool isFloat = false;
    ++p_;
    while (p_ < end_) {
      char d = *p_;
      if (IsDigit(d)) {
        ++p_;
      } else if (d == '.' || d == 'e' || d == 'E') {
        isFloat = true;
        ++p_;
        // A sign continues a number only right after the exponent letter: "1e-5" is one token,
        // "1-5" gives 1 and -5.
        if ((d == 'e' || d == 'E') && p_ < end_ && (*p_ == '-' || *p_ == '+'))
          ++p_;
      } else {
        break;
      }
    }
    if (c == '.')
      isFloat = true;
    text = std::string_view(start, static_cast<size_t>(p_ - start));
    return isFloat ? XToken::Float : XToken::Integer;
  }
  // Stepping over the unknown character keeps a caller that reads on from meeting it forever.
  ++p_;
  return XToken::Error;
}
