#pragma once
// Tokens of the DirectX .x text format: names, integers, floats, strings, GUIDs and the punctuation
// "{ } , ;". Comments ("//" and "#") run to the end of the line. The tokenizer never reads outside the
// given range; a malformed token yields an Error token.
#include "mesh/XTokenSource.h"

class CXTokenizer : public CXTokenSource
{
public:
  CXTokenizer(const char* begin, const char* end) : p_(begin), end_(end) {}

  size_t Remaining() const override { return static_cast<size_t>(end_ - p_); }

protected:
  XTokenData Scan() override;

private:
  XToken ScanToken(std::string_view& text);
  const char* p_;
  const char* end_;
};
