#pragma once
// CTextLines: the lines of the track list file and of playlists as the program has always read them,
// with fgets and a 260-byte buffer over a file opened as text. Each piece holds up to 259
// characters and ends after its newline when one comes first, so a longer line arrives in several
// pieces. As in text mode a CR LF pair reads as one newline. A piece is seen as a C string: a NUL
// byte ends it there, and the rest of that piece is dropped.
#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

constexpr size_t kTextPieceChars = 259;

class CTextLines {
 public:
  // The text is borrowed and must outlive the reader; it need not end in a zero byte.
  CTextLines(const char* text, size_t size) : m_text(text), m_size(text ? size : 0) {}

  // The next piece (with its newline, if it has one); false when the text is used up.
  bool Next(std::string& piece)
  {
    piece.clear();
    if (m_pos >= m_size)
      return false;
    while (piece.size() < kTextPieceChars && m_pos < m_size) {
      const char c = m_text[m_pos++];
      if (c == '\r' && m_pos < m_size && m_text[m_pos] == '\n')
        continue;
      piece.push_back(c);
      if (c == '\n')
        break;
    }
    piece.resize(std::strlen(piece.c_str()));
    return true;
  }

 private:
  const char* m_text;
  size_t m_size;
  size_t m_pos = 0;
};

// The piece without its newline and without CRs left before it (a lone CR at the very end of a file,
// or a CR before a CR LF), since no path ends in either.
inline std::string WithoutLineEnd(std::string piece)
{
  const size_t newline = piece.find('\n');
  if (newline != std::string::npos)
    piece.erase(newline);
  while (!piece.empty() && piece.back() == '\r')
    piece.pop_back();
  return piece;
}

// The whole file's bytes appended to `text`; false when it cannot be opened (a read error keeps what
// came before it).
inline bool ReadWholeFile(const std::string& path, std::string& text)
{
  std::FILE* file = OpenHostFile(path, "rb");
  if (!file)
    return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  std::fclose(file);
  return true;
}
