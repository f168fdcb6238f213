/*
 * Hands out tokens with one of look-ahead and reads numbers from the current one. Peek parks a
 * scanned token that the following Next takes over, while Text and the value methods keep reading
 * the token Next last returned. A number arrives as a ready value or as text to parse.
 */
#include "mesh/XTokenSource.h"

#include <charconv>
#include <cmath>
#include <limits>

XToken CXTokenSource::Peek()
{
  if (!hasPeeked_) {
    peeked_ = Scan();
    hasPeeked_ = true;
  }
  return peeked_.kind;
}

XToken CXTokenSource::Next()
{
  if (hasPeeked_) {
    hasPeeked_ = false;
    current_ = peeked_;
  } else {
    current_ = Scan();
  }
  return current_.kind;
}

XNumber CXTokenSource::IntegerValue(uint32_t& v) const
{
  if (current_.hasValue) {
    v = current_.integer;
    return XNumber::Ok;
  }
  std::string_view s = current_.text;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? XNumber::Ok : XNumber::Bad;
}

XNumber CXTokenSource::FloatValue(float& v) const
{
  if (current_.hasValue) {
    const double d = current_.kind == XToken::Integer ? current_.integer : current_.real;
    if (!std::isfinite(d))
      return XNumber::Bad;
    // Tested before the cast, because a double such as 1e300 has no float counterpart.
    if (std::fabs(d) > std::numeric_limits<float>::max())
      return XNumber::OutOfRange;
    v = static_cast<float>(d);
    return XNumber::Ok;
  }
  const char* b = current_.text.data();
  const char* e = b + current_.text.size();
  // from_chars takes no leading plus sign, so "+1.5" is parsed from the 1.
  if (b < e && *b == '+')
    ++b;
  auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc::result_out_of_range)
    return XNumber::OutOfRange;
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
    return XNumber::Bad;
  return XNumber::Ok;
}
