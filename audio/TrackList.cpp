#include "audio/TrackList.h"

#include "audio/TextLines.h"
#include "package/Path.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <vector>

namespace {

// Pieces shorter than this, their newline counted, are left out: no full path is that short, and
// empty lines (a lone newline) vanish.
constexpr size_t kShortestTrackLine = 4;

} // namespace

int CTrackList::Read()
{
  // A file that cannot be opened reads as an empty list.
  std::string text;
  ReadWholeFile(m_file, text);
  return ReadText(text.data(), text.size());
}

int CTrackList::ReadText(const char* text, size_t size)
{
  m_list.Clear();
  m_changed = false;
  CTextLines lines(text, size);
  std::string piece;
  while (lines.Next(piece)) {
    if (piece.size() < kShortestTrackLine)
      continue;
    std::string path = WithoutLineEnd(piece);
    // A line that is short only once stray CRs are gone is left out too, so that what Write makes
    // of the list reads back as the same list.
    if (path.size() + 1 < kShortestTrackLine)
      continue;
    // The file lists the last track first, so putting each line at the front restores play order.
    m_list.AddFront(new CTrackItem(path));
  }
  return Count();
}

std::string CTrackList::Text() const
{
  std::vector<const CNamedItem*> items;
  items.reserve(static_cast<size_t>(Count()));
  for (const CNamedItem* at = m_list.First(); at; at = at->Next())
    items.push_back(at);
  std::string text;
  for (auto at = items.rbegin(); at != items.rend(); ++at) {
    text += (*at)->Name();
    text += '\n';
  }
  return text;
}

bool CTrackList::Write()
{
  const std::string text = Text();
  if (!WriteFileAtomically(m_file, text.data(), text.size()))
    return false;
  m_changed = false;
  return true;
}

int CTrackList::Add(const std::string& path)
{
  if (path.empty())
    return -1;
  // A path the file could not give back is refused rather than cut: longer than a path buffer holds,
  // it would come back in pieces, and a line break or NUL inside would split or end it early.
  if (path.size() > kMaxPathLength || path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    return -1;
  if (CNamedItem* known = m_list.Find(path))
    return m_list.IndexOf(known);
  m_list.AddEnd(new CTrackItem(path));
  m_changed = true;
  return Count() - 1;
}

bool CTrackList::RemoveAt(int index)
{
  CNamedItem* item = m_list.At(index);
  if (!item)
    return false;
  m_list.Unlink(item);
  delete item;
  m_changed = true;
  return true;
}

void CTrackList::Clear()
{
  m_list.Clear();
  m_changed = true;
}

std::string CTrackList::PathAt(int index) const
{
  const CTrackItem* item = At(index);
  return item ? item->Path() : std::string();
}

int CTrackList::IndexOf(const std::string& path) const
{
  const CNamedItem* item = m_list.Find(path);
  return item ? m_list.IndexOf(item) : -1;
}
