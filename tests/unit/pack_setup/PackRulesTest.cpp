// The pack installer's fixed rules: the variant table, the target path, the resource names, the
// package check, the dialog layouts and the search for a running copy of the program.
#include "pack_setup/PackInstall.h"
#include "pack_setup/PackLayout.h"

#include "../app/FakeWindows.h"
#include "content/vmf/VmfWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Variants A and C share one set of rules, while B has its own folder source, resource name and
// end message. The later tests build on this table: the running copy test looks the end message up
// here instead of repeating it.
TEST(PackRules, VariantTable)
{
  const struct {
    EPackVariant variant;
    EInstallFolderSource folder;
    const char* resource;  // for the pack "Fish1011"
    uint32_t endMessage;
  } cases[] = {
      {EPackVariant::A, EInstallFolderSource::PathValue, "Fish1011.vmf", 0x0010},
      {EPackVariant::B, EInstallFolderSource::ProgramPathFolder, "DATA.VMF", 0x8005},
      {EPackVariant::C, EInstallFolderSource::PathValue, "Fish1011.vmf", 0x0010},
  };
  for (const auto& c : cases) {
    const SPackVariantRules rules = PackVariantRules(c.variant);
    EXPECT_EQ(rules.folderSource, c.folder) << c.resource;
    // Only A and C build the resource name from the pack name. B is handed "Fish1011" as well and
    // still answers DATA.VMF.
    EXPECT_EQ(PackResourceName(c.variant, "Fish1011"), c.resource);
    EXPECT_EQ(rules.endMessage, c.endMessage) << c.resource;
  }
}

// A backslash is added only when the folder lacks one, so longFolder fits with or without its own:
// 246 + 1 + 12 = 259 both ways. One more letter makes 260 and is refused. An empty folder still
// gets the backslash, which gives a path from the root of the current drive.
TEST(PackRules, TargetPathAddsOneBackslashAndKeepsTo259Characters)
{
  const std::string longFolder(246, 'x');  // + "\" + "Fish1011.vmf" = 259 characters
  const struct {
    std::string folder;
    bool fits;
    std::string target;
  } cases[] = {
      {"C:\\Program Files\\Lumareef\\", true, "C:\\Program Files\\Lumareef\\Fish1011.vmf"},
      {"C:\\Program Files\\Lumareef", true, "C:\\Program Files\\Lumareef\\Fish1011.vmf"},
      {".\\", true, ".\\Fish1011.vmf"},
      {"", true, "\\Fish1011.vmf"},
      {longFolder, true, longFolder + "\\Fish1011.vmf"},
      {longFolder + "\\", true, longFolder + "\\Fish1011.vmf"},
      {longFolder + "y", false, ""},
  };
  for (const auto& c : cases) {
    // The marker text shows that a refused path leaves the output string as it was, so a caller
    // must test the result before using the target.
    std::string target = "<untouched>";
    EXPECT_EQ(PackTargetPath(c.folder, "Fish1011", &target), c.fits) << c.folder;
    EXPECT_EQ(target, c.fits ? c.target : "<untouched>") << c.folder;
  }
}

// A and C return the value unchanged, with or without a final backslash, since PackTargetPath
// evens that out. B treats the value as a program path and keeps everything up to and including
// the last backslash. A value with no backslash, even an empty one, becomes the current folder
// ".\".
TEST(PackRules, InstallFolderOfEachVariant)
{
  const struct {
    EPackVariant variant;
    const char* value;
    const char* folder;
  } cases[] = {
      {EPackVariant::A, "C:\\Lumareef", "C:\\Lumareef"},
      {EPackVariant::C, "C:\\Lumareef\\", "C:\\Lumareef\\"},
      {EPackVariant::B, "C:\\Program Files\\Lumareef\\Lumareef.scr", "C:\\Program Files\\Lumareef\\"},
      {EPackVariant::B, "C:\\Lumareef.scr", "C:\\"},
      {EPackVariant::B, "C:\\Lumareef\\", "C:\\Lumareef\\"},
      {EPackVariant::B, "Lumareef.scr", ".\\"},
      {EPackVariant::B, "", ".\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstallFolderFromValue(c.variant, c.value), c.folder) << c.value;
}

// The whole names are compared, so a missing last letter or a trailing space is enough to make
// them differ. Two empty names count as equal.
TEST(PackRules, ResourceNamesIgnoreCaseOnly)
{
  const struct {
    const char* a;
    const char* b;
    bool match;
  } cases[] = {
      {"Fish1011.vmf", "FISH1011.VMF", true},
      {"data.vmf", "DATA.VMF", true},
      {"Tank0001.vmf", "TANK0001.VMF", true},
      {"Fish1011.vmf", "FISH1011.VM", false},
      {"Fish1011.vmf", "FISH1012.VMF", false},
      {"Fish1011.vmf", "FISH1011.VMF ", false},
      {"", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResourceNamesMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

// Builds a package of three members, with only Fish.x asking to be packed. Its 3000 bytes step
// through the alphabet by 7 (a, h, o, v, c) and repeat every 26 bytes, so they compress well.
std::vector<uint8_t> SamplePackage(const std::string& headerName)
{
  CVmfWriter writer;
  std::vector<uint8_t> text(3000, 'a');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<uint8_t>('a' + i * 7 % 26);
  // The empty member first: every cut below then falls into a member with bytes.
  EXPECT_TRUE(writer.Add("Empty.txt", {}, false, kContentFileTime));
  EXPECT_TRUE(writer.Add("Info.txt", {'N', 'e', 'o', 'n'}, false, kContentFileTime));
  EXPECT_TRUE(writer.Add("Fish.x", text, true, kContentFileTime));
  return writer.Build(headerName);
}

// The name in the package header must be that of the pack being installed, and the data must be
// complete to its last byte. A directory entry is 40 bytes, so the cut at 39 breaks the first
// entry and the cut at 60 breaks the second.
TEST(PackRules, OnlyAWholePackageOfThePackIsInstallable)
{
  const std::vector<uint8_t> package = SamplePackage("Fish1011");
  // Must stop the test on failure: with an empty package, the size() - 1 used as a cut below would
  // wrap round to a huge length.
  ASSERT_FALSE(package.empty());
  EXPECT_TRUE(IsInstallablePackage(package.data(), package.size(), "Fish1011"));
  EXPECT_FALSE(IsInstallablePackage(package.data(), package.size(), "Fish1021")) << "another pack's package";
  EXPECT_FALSE(IsInstallablePackage(package.data(), 0, "Fish1011"));
  EXPECT_FALSE(IsInstallablePackage(nullptr, 0, "Fish1011"));
  // Cut anywhere, in the directory or in a member block: refused.
  for (size_t cut : {size_t(1), size_t(39), size_t(60), package.size() / 2, package.size() - 1})
    EXPECT_FALSE(IsInstallablePackage(package.data(), cut, "Fish1011")) << "cut at " << cut;
  // Same length as the good package, so the refusal can only come from the content.
  const std::vector<uint8_t> text(package.size(), 'x');
  EXPECT_FALSE(IsInstallablePackage(text.data(), text.size(), "Fish1011"));
}

TEST(PackRules, LayoutsPlaceEveryControlInsideTheWindow)
{
  for (EPackLayout layout : {EPackLayout::Fish, EPackLayout::Tank}) {
    const SPackDialogLayout& l = PackDialogLayout(layout);
    std::vector<int> ids;
    for (const SPackControlRect& c : l.controls) {
      ids.push_back(c.id);
      // A control may touch the right or bottom edge, so equality passes.
      EXPECT_LE(c.x + c.width, l.width) << c.id;
      EXPECT_LE(c.y + c.height, l.height) << c.id;
    }
    // Compares the order as well as the ids. The controls[0] checks below rely on it, because they
    // expect control 1003 to come first.
    EXPECT_EQ(ids, (std::vector<int>{1003, 1002, 1004, 1, 2}));
  }
  EXPECT_EQ(PackDialogLayout(EPackLayout::Fish).width, 352);
  EXPECT_EQ(PackDialogLayout(EPackLayout::Fish).height, 180);
  EXPECT_EQ(PackDialogLayout(EPackLayout::Tank).width, 388);
  EXPECT_EQ(PackDialogLayout(EPackLayout::Tank).height, 160);
  EXPECT_EQ(PackDialogLayout(EPackLayout::Tank).controls[0].width, 154) << "the tank picture's box";
  EXPECT_EQ(PackDialogLayout(EPackLayout::Fish).controls[0].width, 82) << "the fish picture's box";
}

// The search order is aquarium, settings, desktop, whatever order the windows are listed in: the
// first case lists the aquarium last and still picks it. The Notepad window has the right title
// but the wrong class, so it is passed over.
TEST(PackRules, EndsTheFirstRunningCopyInSearchOrderWithTheVariantsMessage)
{
  const FakeWindow aquarium{1, 0, "Lumareef Class", "Lumareef"};
  const FakeWindow settings{2, 0, "#32770", "Lumareef Settings"};
  const FakeWindow desktop{3, 0, "Lumareef Class", "Lumareef Desktop"};
  const FakeWindow other{4, 0, "Notepad", "Lumareef"};
  const struct {
    std::vector<FakeWindow> windows;
    EPackVariant variant;
    WindowId asked;
  } cases[] = {
      {{desktop, settings, aquarium}, EPackVariant::A, 1},
      {{desktop, settings}, EPackVariant::B, 2},
      {{other, desktop}, EPackVariant::C, 3},
      {{other}, EPackVariant::A, 0},
      {{}, EPackVariant::B, 0},
  };
  for (const auto& c : cases) {
    CFakeWindows windows;
    windows.windows = c.windows;
    EXPECT_EQ(EndRunningInstance(windows, c.variant), c.asked);
    std::vector<std::string> expected;
    // Zero means no copy was found. The expected list then stays empty, so neither an activation
    // nor a message may have happened.
    if (c.asked != 0) {
      const std::string id = std::to_string(c.asked);
      // The window is activated first and then sent the message. For variant B and the settings
      // window this gives "activate 2" and "send 32773 to 2 within 5000", 32773 being 0x8005 in
      // decimal.
      expected = {"activate " + id, "send " + std::to_string(PackVariantRules(c.variant).endMessage) +
                                        " to " + id + " within 5000"};
    }
    EXPECT_EQ(windows.actions, expected) << "asked " << c.asked;
  }
}

}  // namespace
