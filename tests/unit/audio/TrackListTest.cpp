/*
 * Checks the track list and its text file: adding, removing, looking up, reading and writing. The
 * file holds the tracks in reverse, so writing and reading each turn the order round and a round
 * trip restores it. A changed flag tells whether the list still has to be written: edits set it,
 * while a read or a successful write clears it. Refused edits and failed writes leave it as it
 * was.
 */
#include "audio/TrackList.h"

#include "AudioFixtures.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

using Paths_t = std::vector<std::string>;

TEST(TrackList, WriteThenReadKeepsTheOrder)
{
  CAudioTempFolder folder("tracks");
  CTrackList tracks;
  tracks.SetFile(folder.File(kTrackListFileName));
  for (const char* path : {"C:\\Music\\one.mp3", "C:\\Music\\two.wav", "D:\\three.mid"})
    tracks.Add(path);
  EXPECT_TRUE(tracks.Changed());
  ASSERT_TRUE(tracks.Write());
  EXPECT_FALSE(tracks.Changed());
  EXPECT_EQ(folder.Get(kTrackListFileName), "D:\\three.mid\nC:\\Music\\two.wav\nC:\\Music\\one.mp3\n")
      << "the file lists the last track first";

  CTrackList again;
  again.SetFile(tracks.File());
  // Reading replaces the list and does not append to it, so this entry must be gone afterwards.
  again.Add("stale");
  EXPECT_EQ(again.Read(), 3);
  EXPECT_FALSE(again.Changed());
  EXPECT_EQ(Paths(again), (Paths_t{"C:\\Music\\one.mp3", "C:\\Music\\two.wav", "D:\\three.mid"}));
}

TEST(TrackList, ThousandsOfTracksRoundTrip)
{
  std::string file;
  // The numbers run downwards, so after the reversal each track's number equals its index: the
  // first line, track19999, ends up last.
  for (int i = 0; i < 20000; ++i)
    file += "C:\\Music\\track" + std::to_string(19999 - i) + ".mp3\n";
  CTrackList tracks;
  ASSERT_EQ(tracks.ReadText(file.data(), file.size()), 20000);
  EXPECT_EQ(tracks.PathAt(0), "C:\\Music\\track0.mp3");
  EXPECT_EQ(tracks.PathAt(19999), "C:\\Music\\track19999.mp3");
  EXPECT_EQ(tracks.Text(), file);
}

TEST(TrackList, ReadsLinesByTheFileRules)
{
  const std::string long300 = "C:\\" + std::string(297, 'x');
  // The 300-character line splits into 259 and 41, and the reversal puts the tail first. A line of
  // exactly 259 fills the buffer, so its newline is read alone and skipped as too short. Text with
  // a NUL carries an explicit size so that the bytes behind it reach the parser.
  const struct {
    const char* name;
    std::string text;
    Paths_t paths;  // in play order, so the file's lines reversed
  } cases[] = {
      {"three characters and the newline are read", "abc\n", {"abc"}},
      {"two characters and the newline are skipped", "ab\n", {}},
      {"empty lines skipped", "\n\n\nabcd\n\n", {"abcd"}},
      {"no newline at the end", "abcd\nefgh", {"efgh", "abcd"}},
      {"three characters without a newline are too short", "abcd\nefg", {"abcd"}},
      {"CR LF lines", "C:\\b.mp3\r\nC:\\a.mp3\r\n", {"C:\\a.mp3", "C:\\b.mp3"}},
      {"CR LF of a short line is one newline", "ab\r\nabcd\r\n", {"abcd"}},
      {"binary bytes are kept", std::string("\x01\xFF\xFE\x80x\n", 6), {std::string("\x01\xFF\xFE\x80x", 5)}},
      {"a NUL ends its line", std::string("abcd\0efgh\nijkl\n", 15), {"ijkl", "abcd"}},
      {"a NUL early makes the line too short", std::string("ab\0cdefgh\n", 10), {}},
      // fgets with a 260-byte buffer: 259 characters, then the rest of the line as a line of its own.
      {"a long line is read in pieces", long300 + "\n", {long300.substr(259), long300.substr(0, 259)}},
      {"a 259-character line keeps its newline apart", long300.substr(0, 259) + "\nabcd\n",
       {"abcd", long300.substr(0, 259)}},
  };
  for (const auto& c : cases) {
    CTrackList tracks;
    EXPECT_EQ(tracks.ReadText(c.text.data(), c.text.size()), int(c.paths.size())) << c.name;
    EXPECT_EQ(Paths(tracks), c.paths) << c.name;
  }
}

TEST(TrackList, MissingFileReadsEmpty)
{
  CAudioTempFolder folder("tracks");
  CTrackList tracks;
  tracks.SetFile(folder.File(kTrackListFileName));
  // Adding a track sets the changed flag, so the read has to clear it even though there is no
  // file.
  tracks.Add("C:\\a.mp3");
  EXPECT_EQ(tracks.Read(), 0);
  EXPECT_FALSE(tracks.Changed());
}

TEST(TrackList, AddRefusesEmptyDuplicateAndUnstorablePaths)
{
  CTrackList tracks;
  EXPECT_EQ(tracks.Add("C:\\Music\\Song.mp3"), 0);
  EXPECT_EQ(tracks.Add("C:\\Music\\Other.mp3"), 1);
  tracks.SetChanged(false);

  // Add returns the index of the new or already listed track, or -1 for a path it refuses. The
  // limit comes from a 260-character buffer that also holds the ending NUL: 3 + 257 characters is
  // one too many, 3 + 256 just fits.
  const struct {
    std::string path;
    int index;
  } cases[] = {
      {"", -1},
      {"c:\\music\\SONG.MP3", 0},                 // the same file in other letter case
      {"C:\\Music\\Other.mp3", 1},
      {"C:\\" + std::string(257, 'x'), -1},       // 260 characters: no path buffer holds it
      {"C:\\a\nb.mp3", -1},                       // would split into two lines in the file
      {std::string("C:\\a\0b.mp3", 10), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tracks.Add(c.path), c.index) << c.path;
  EXPECT_EQ(tracks.Count(), 2);
  EXPECT_FALSE(tracks.Changed()) << "nothing was added";

  const std::string longest = "C:\\" + std::string(256, 'x');  // 259 characters
  EXPECT_EQ(tracks.Add(longest), 2);
  EXPECT_TRUE(tracks.Changed());
  // At 259 characters the path fills a whole read and its newline comes as a separate short line,
  // which must not turn into a second track.
  const std::string text = tracks.Text();
  CTrackList again;
  again.ReadText(text.data(), text.size());
  EXPECT_EQ(Paths(again), Paths(tracks)) << "the longest path reads back whole";
}

TEST(TrackList, RemoveAndLookUp)
{
  CTrackList tracks;
  for (const char* path : {"C:\\a.mp3", "C:\\b.mp3", "C:\\c.mp3"})
    tracks.Add(path);
  tracks.SetChanged(false);
  // Indexes just outside the list on both sides are refused and leave the changed flag alone.
  EXPECT_FALSE(tracks.RemoveAt(3));
  EXPECT_FALSE(tracks.RemoveAt(-1));
  EXPECT_FALSE(tracks.Changed());
  EXPECT_TRUE(tracks.RemoveAt(1));
  EXPECT_TRUE(tracks.Changed());
  EXPECT_EQ(Paths(tracks), (Paths_t{"C:\\a.mp3", "C:\\c.mp3"}));
  // Removing b moves c from index 2 to 1, and the lookup ignores letter case. Index 2 is then past
  // the end, where PathAt gives an empty string.
  EXPECT_EQ(tracks.IndexOf("c:\\C.MP3"), 1);
  EXPECT_EQ(tracks.IndexOf("C:\\b.mp3"), -1);
  EXPECT_EQ(tracks.PathAt(2), "");
  tracks.SetChanged(false);
  tracks.Clear();
  EXPECT_EQ(tracks.Count(), 0);
  EXPECT_TRUE(tracks.Changed());
}

TEST(TrackList, FailedWriteKeepsTheOldFile)
{
  CAudioTempFolder folder("tracks");
  CTrackList tracks;
  tracks.SetFile(folder.File(kTrackListFileName));
  tracks.Add("C:\\old.mp3");
  ASSERT_TRUE(tracks.Write());
  // The list now differs from the file, so the failed write below can be told from a successful
  // one: the file must still hold only the old track.
  tracks.Add("C:\\new.mp3");

  // The temporary file cannot be made when a folder holds its name.
  folder.MakeFolder(TemporaryNameFor(kTrackListFileName));
  EXPECT_FALSE(tracks.Write());
  EXPECT_TRUE(tracks.Changed()) << "still to be written";
  EXPECT_EQ(folder.Get(kTrackListFileName), "C:\\old.mp3\n");

  tracks.SetFile(folder.File("missing\\Musics.txt"));
  EXPECT_FALSE(tracks.Write()) << "the folder does not exist";
  tracks.SetFile("");
  EXPECT_FALSE(tracks.Write());
  EXPECT_TRUE(tracks.Changed());
}
