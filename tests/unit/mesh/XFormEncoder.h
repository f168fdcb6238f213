#pragma once
// Test-side writers of the other .x forms, from a text .x file: the binary token form and the MSZIP
// compressed form. They are written apart from the reader (their own small lexer) so that a reading
// mistake does not cancel out against the same mistake in the writing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct XBinaryOptions
{
  bool doubles = false;          // float lists of 8-byte doubles ("0064")
  bool lists = true;             // runs of numbers as lists; otherwise one INTEGER or one-element list each
  bool keepSeparators = false;   // write the text's "," and ";" between values as tokens
  bool wideTerminator = false;   // the string terminator as 4 bytes (the format description's DWORD)
};

// The text file `text` (header included) as a binary .x file, header "xof 0303bin 0032" (or 0064).
std::vector<uint8_t> EncodeXBinary(const std::string& text, const XBinaryOptions& options = {});

// `file` (any form, header included) compressed: its header with "txt " turned into "tzip" and "bin "
// into "bzip", the total size, then blocks of at most `blockSize` input bytes, each deflated with the
// previous block's bytes as its dictionary. `countHeader`: the total counts the 16 header bytes too.
std::vector<uint8_t> CompressX(const std::vector<uint8_t>& file, size_t blockSize, bool countHeader = false);

std::vector<uint8_t> Bytes(const std::string& text);
