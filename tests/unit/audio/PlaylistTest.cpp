/*
 * Checks how playlist text is split into entries and how playlists and folders add to a track
 * list. The parser tests work on text in memory; the others create real files in a temporary
 * folder, since an entry is listed only if its file exists. A playlist's path decides which of two
 * formats applies, its lines give entries marked absolute or relative, and relative ones are
 * joined to the playlist's folder. The track list then drops duplicates, so the returned counts
 * cover new tracks only.
 */
#include "audio/Playlist.h"

#include "AudioFixtures.h"
#include "audio/TrackList.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

using Paths_t = std::vector<std::string>;

namespace {

// Turns the parsed entries into plain pairs, which the test library can compare and print as whole
// lists.
std::vector<std::pair<std::string, bool>> Entries(const std::string& text, bool pls)
{
  std::vector<std::pair<std::string, bool>> out;
  for (const SPlaylistEntry& entry : ParsePlaylistText(text.data(), text.size(), pls))
    out.emplace_back(entry.entry, entry.absolute);
  return out;
}

} // namespace

TEST(Playlist, LineRules)
{
  const std::string long300(300, 'y');
  // A line needs at least four characters, its newline included: in "ab\nabc\nabc" only the middle
  // one qualifies. Lines are read in pieces of 259 characters, so 300 become 259 and 41. Text with
  // a NUL is given an explicit length, as the constructor would stop at the NUL otherwise; the
  // colon after it does not make the entry absolute. In a PLS, a line without an equals sign is
  // kept whole and an empty value gives no entry.
  const struct {
    const char* name;
    std::string text;
    bool pls;
    std::vector<std::pair<std::string, bool>> entries;
  } cases[] = {
      {"M3U with extended information", "#EXTM3U\n#EXTINF:215,Artist - Title\nsong.mp3\nC:\\Music\\a.mp3\n", false,
       {{"song.mp3", false}, {"C:\\Music\\a.mp3", true}}},
      {"#EXT anywhere in the line", "x #EXTINF y\nabcd\n", false, {{"abcd", false}}},
      {"three characters with the newline are skipped, four are kept", "ab\nabc\nabc", false, {{"abc", false}}},
      {"CR LF lines lose the CR", "one.mp3\r\ntwo.mp3\r\n", false, {{"one.mp3", false}, {"two.mp3", false}}},
      {"CR LF is one newline in the length", "ab\r\nabc\r\n", false, {{"abc", false}}},
      {"M3U keeps an equals sign", "File1=a.mp3\n", false, {{"File1=a.mp3", false}}},
      {"PLS entries follow the first equals sign",
       "[playlist]\nFile1=C:\\Music\\a.mp3\nTitle1=Foo=Bar\nFile2=b.mp3\nFile3=\nNumberOfEntries=2\n", true,
       {{"[playlist]", false}, {"C:\\Music\\a.mp3", true}, {"Foo=Bar", false}, {"b.mp3", false}, {"2", false}}},
      {"absolute is the line's colon, not the entry's", "Title1=Live: Paris\nFile1=a:b\n", true,
       {{"Live: Paris", true}, {"a:b", true}}},
      {"a long line is read in pieces", long300 + "\n", false,
       {{long300.substr(0, 259), false}, {long300.substr(259), false}}},
      {"a NUL ends the line", std::string("abcd\0:zz\n", 9), false, {{"abcd", false}}},
      {"empty text", "", true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Entries(c.text, c.pls), c.entries) << c.name;
}

TEST(Playlist, PlsIsDecidedByTheWholePath)
{
  // The match ignores letter case and needs the dot, so "plsfile" does not count.
  const struct {
    const char* path;
    bool pls;
  } cases[] = {
      {"C:\\Music\\list.pls", true},
      {"C:\\Music\\LIST.PLS", true},
      {"C:\\Old.Pls.Lists\\list.m3u", true},  // ".pls" anywhere, the folder too
      {"C:\\Music\\list.m3u", false},
      {"C:\\Music\\plsfile.m3u", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPlsPlaylist(c.path), c.pls) << c.path;
}

TEST(Playlist, M3uAddsEntriesThatExist)
{
  CAudioTempFolder folder("m3u");
  folder.Put("song.mp3", "x");
  folder.Put("sub/deep.wav", "x");
  folder.Put("other/far.mp3", "x");
  folder.MakeFolder("adir");
  const std::string absolute = folder.File("other") + "/far.mp3";
  // Three of the entries are new and exist. The missing file, the folder "adir" and the absent
  // absolute path are left out, and the second song.mp3 is a duplicate.
  folder.Put("list.m3u", "#EXTM3U\n#EXTINF:10,Song\nsong.mp3\r\nmissing.mp3\nsub/deep.wav\nadir\n" + absolute +
                             "\n" + folder.File("gone.mp3") + "\nsong.mp3\n");

  CTrackList tracks;
  tracks.Add("C:\\first.mp3");
  EXPECT_EQ(AddPlaylist(tracks, folder.File("list.m3u")), 3);
  EXPECT_EQ(Paths(tracks), (Paths_t{"C:\\first.mp3", folder.File("song.mp3"), folder.File("sub/deep.wav"), absolute}))
      << "relative entries by the playlist folder, absolute ones as written, missing ones and folders left out";
  EXPECT_EQ(tracks.LastMusicFolder(), folder.Path());
  EXPECT_EQ(AddPlaylist(tracks, folder.File("list.m3u")), 0) << "nothing new the second time";
}

TEST(Playlist, RelativeEntryOpeningInTheCurrentFolderIsListedByThePlaylistFolder)
{
  // The file dialog leaves the current folder at the playlist's, so relative entries open as written.
  CAudioTempFolder folder("cwd");
  folder.Put("song.mp3", "x");
  folder.Put("list.m3u", "song.mp3\n");
  const std::string previous = CurrentFolder();
  ASSERT_TRUE(SetCurrentFolder(folder.Path()));
  CTrackList tracks;
  const int added = AddPlaylist(tracks, folder.File("list.m3u"));
  // The current folder belongs to the whole process, so it is put back before the checks. Windows
  // also refuses to delete a folder that is still some process's current one.
  SetCurrentFolder(previous);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(Paths(tracks), Paths_t{folder.File("song.mp3")});
}

TEST(Playlist, PlsAddsFileEntries)
{
  CAudioTempFolder folder("pls");
  folder.Put("b.mp3", "x");
  folder.Put("music/a.mp3", "x");
  const std::string absolute = folder.File("music") + "/a.mp3";
  // Title, length, count and version lines are parsed as entries too ("A", "10", "3", "2"). They
  // drop out only because no files of those names exist in the folder, as does c.mp3.
  folder.Put("list.pls", "[playlist]\nFile1=" + absolute + "\nTitle1=A\nLength1=10\nFile2=b.mp3\nFile3=c.mp3\n"
                         "NumberOfEntries=3\nVersion=2\n");
  CTrackList tracks;
  EXPECT_EQ(AddPlaylist(tracks, folder.File("list.pls")), 2);
  EXPECT_EQ(Paths(tracks), (Paths_t{absolute, folder.File("b.mp3")}));
}

TEST(Playlist, M3uInAFolderNamedPlsIsReadAsPls)
{
  CAudioTempFolder folder("plsdir");
  folder.Put("my.pls.d/b.mp3", "x");
  // Read as M3U, this line would name a file called "File1=b.mp3" and add nothing. The ".pls" in
  // the folder name makes the parser take only what follows the equals sign.
  folder.Put("my.pls.d/list.m3u", "File1=b.mp3\n");
  CTrackList tracks;
  EXPECT_EQ(AddPlaylist(tracks, folder.File("my.pls.d") + "/list.m3u"), 1);
  EXPECT_EQ(Paths(tracks), Paths_t{folder.File("my.pls.d") + "/b.mp3"});
}

TEST(Playlist, MissingPlaylistAddsNothing)
{
  CAudioTempFolder folder("none");
  CTrackList tracks;
  EXPECT_EQ(AddPlaylist(tracks, folder.File("none.m3u")), 0);
  EXPECT_EQ(tracks.Count(), 0);
  EXPECT_EQ(tracks.LastMusicFolder(), folder.Path()) << "the folder is remembered all the same";
}

TEST(Playlist, FolderAddsPatternByPatternInNameOrder)
{
  CAudioTempFolder folder("dir");
  // Nine of these ten are added, as z.txt matches no pattern. The patterns set the order first and
  // the names only within each one, so c.wav comes before A.mp3; m.MID shows that letter case does
  // not matter.
  for (const char* name : {"b.mp3", "A.mp3", "c.wav", "y.aiff", "x.aif", "z.txt", "m.MID", "k.wma", "s.au", "q.rmi"})
    folder.Put(std::string("music/") + name, "x");
  const std::string music = folder.File("music") + "\\";
  // x.aif sorts before y.aiff either way, also where "*.aif" matches the short name of "y.aiff".
  CTrackList tracks;
  EXPECT_EQ(AddMusicFolder(tracks, music), 9);
  EXPECT_EQ(Paths(tracks), (Paths_t{music + "c.wav", music + "s.au", music + "x.aif", music + "y.aiff", music + "A.mp3",
                                    music + "b.mp3", music + "m.MID", music + "q.rmi", music + "k.wma"}));
  EXPECT_EQ(tracks.LastMusicFolder(), music);
  // The missing backslash is added before paths are built. Without that, the paths would differ
  // from those already listed and be added again.
  EXPECT_EQ(AddMusicFolder(tracks, folder.File("music")), 0) << "a folder without its backslash is the same folder";
  EXPECT_EQ(tracks.LastMusicFolder(), music);
}
