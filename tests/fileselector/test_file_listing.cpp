// The file list's entries on a small tree of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "fileselector/FileListing.h"
#include "platform/FaultInjection.h"
#include "platform/Path.h"
#include "support/TempDir.h"

namespace {

using fileselector::FileListing;
using testing_support::TempDir;
using testing_support::WriteFile;

class FileListingTest : public ::testing::Test {
 protected:
  // Faults are cleared on the way in and out, so one armed in a case cannot reach the next.
  void SetUp() override {
    platform::faults::Clear();
    // ".secret" is a hidden directory and "docs/deep" a nested one; the names mix case on purpose
    // to exercise case-insensitive ordering.
    for (const char* sub : {"docs", "Mail", ".secret", "docs/deep"}) mkdir(dir.File(sub).c_str(), 0755);
    WriteFile(dir.File("alpha.txt"), std::string(10, 'a'));
    WriteFile(dir.File("Beta.TXT"), std::string(5, 'b'));
    WriteFile(dir.File("memo.doc"), std::string(30, 'm'));
    WriteFile(dir.File("mail.log"), std::string(1, 'l'));
    WriteFile(dir.File("music.wav"), std::string(20, 'w'));
    WriteFile(dir.File("zeta.c"), "z");
    WriteFile(dir.File(".profile"), "p");
    WriteFile(dir.File("docs/notes.txt"), "n");
    WriteFile(dir.File("docs/deep/plan.txt"), "p");
    WriteFile(dir.File(".secret/key.txt"), "k");
    // Fixed volumes make the drive entries the same on every machine: one fixed root and one
    // network share with a label.
    listing.SetHooks({.volumes = [] {
      return std::vector<fileselector::Volume>{{"/", "", fileselector::kIconFixed}, {"/srv/share", "Office", fileselector::kIconNetwork}};
    }});
    // With tcNone names are shown as stored, so the exact spelling can be compared.
    listing.textCase = fileselector::tcNone;
  }
  void TearDown() override { platform::faults::Clear(); }

  // The shown names of the entries of one kind, in list order.
  std::vector<std::string> Shown(char type) const {
    std::vector<std::string> out;
    for (int i = 0; i < listing.Count(); ++i)
      if (listing.TypeOf(i) == type) out.push_back(listing.Entries()[static_cast<size_t>(i)].shown);
    return out;
  }
  std::vector<std::string> Files() const { return Shown('F'); }
  std::string Types() const {
    std::string out;
    for (const auto& e : listing.Entries()) out += e.type;
    return out;
  }

  TempDir dir;
  FileListing listing;
};

TEST_F(FileListingTest, ListsDrivesRootParentDirectoriesAndFilesInThatOrder) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  EXPECT_EQ(listing.Directory(), dir.path());
  // Two drives, the root, the parent, the two visible directories and six files; ".secret" and
  // ".profile" are hidden and left out.
  EXPECT_EQ(Types(), "BBCDEEFFFFFF");
  EXPECT_EQ(Shown('B'), (std::vector<std::string>{"/", "/srv/share [Office]"}));
  EXPECT_EQ(Shown('E'), (std::vector<std::string>{"docs", "Mail"}));
  // Names sort without regard to case: "Beta.TXT" falls after "alpha.txt" and "mail.log" before
  // "memo.doc".
  EXPECT_EQ(Files(), (std::vector<std::string>{"alpha.txt", "Beta.TXT", "mail.log", "memo.doc", "music.wav", "zeta.c"}));
  // The count covers the two directories and six files, not the drives, root or parent.
  EXPECT_EQ(listing.ListCount(), 8);
  // Sizes of the listed files only: 10 + 5 + 30 + 1 + 20 + 1 = 67 bytes; the hidden ".profile" is
  // not counted.
  EXPECT_EQ(listing.ListSize(), 10 + 5 + 30 + 1 + 20 + 1);
  // Index 4 is the first directory entry and index 3 the parent entry, after two drives and the
  // root.
  EXPECT_EQ(listing.PathOf(4), dir.File("docs"));
  EXPECT_EQ(listing.PathOf(3), platform::DirectoryPart(dir.path()));
  EXPECT_EQ(listing.PathOf(1), "/srv/share");
}

TEST_F(FileListingTest, EntryTextHoldsKindKeyNameIconAttributesDateAndSize) {
  // The mask "beta.txt" still matches "Beta.TXT", so masks match without regard to case.
  listing.fileMask = "beta.txt";
  ASSERT_EQ(listing.List(dir.path()), 0);
  const fileselector::FileListEntry& e = listing.Entries().back();
  ASSERT_EQ(e.shown, "Beta.TXT");
  // The entry text starts with the kind letter, an 11-character field of zeros, then the name
  // closed by "|".
  EXPECT_EQ(e.text.substr(0, 21), "F00000000000Beta.TXT|");
  // The byte after the bar holds the icon number itself, not a digit.
  EXPECT_EQ(e.text[21], static_cast<char>(fileselector::kIconText));
  EXPECT_EQ(e.text.substr(22, 6), "000000");
  // The 11 characters from offset 28 are not compared; the size follows, padded with zeros to 11
  // digits, so 5 becomes "00000000005".
  EXPECT_EQ(e.text.substr(28 + 11), "00000000005");
  EXPECT_FALSE(fileselector::IsUnknownDate(e.date));
}

TEST_F(FileListingTest, TwoPatternsListAFileMatchingBothOnce) {
  // Three patterns split by a comma, blanks and quotes; "alpha.txt" matches both "*.txt" and "a*"
  // but appears once.
  listing.fileMask = "*.txt, a*  \"*.doc\"";
  ASSERT_EQ(listing.List(dir.path()), 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"alpha.txt", "Beta.TXT", "memo.doc"}));
  // The two directories are listed whatever the mask, plus the three matching files.
  EXPECT_EQ(listing.ListCount(), 2 + 3);
}

TEST_F(FileListingTest, TheRootHasNoRootOrParentEntry) {
  ASSERT_EQ(listing.List("/"), 0);
  EXPECT_TRUE(Shown('C').empty());
  EXPECT_TRUE(Shown('D').empty());
  EXPECT_EQ(listing.Directory(), "/");
}

TEST_F(FileListingTest, GoingUpSelectsTheDirectoryLeft) {
  ASSERT_EQ(listing.List(dir.File("docs/deep")), 0);
  // ".." goes up a level, and the entry of the directory just left is selected.
  ASSERT_EQ(listing.List(".."), 0);
  EXPECT_EQ(listing.Directory(), dir.File("docs"));
  ASSERT_GE(listing.LeftDirectoryIndex(), 0);
  EXPECT_EQ(listing.Entries()[static_cast<size_t>(listing.LeftDirectoryIndex())].shown, "deep");

  ASSERT_EQ(listing.List("/"), 0);
  // The first component of the temporary directory's path: after going from deep in it to "/", the
  // top-level entry on the way back down is the one selected.
  const std::string top = dir.path().substr(1, dir.path().find('/', 1) - 1);
  ASSERT_GE(listing.LeftDirectoryIndex(), 0);
  EXPECT_EQ(listing.Entries()[static_cast<size_t>(listing.LeftDirectoryIndex())].shown, top);

  // A relative name goes down from the directory listed.
  ASSERT_EQ(listing.List(dir.path()), 0);
  ASSERT_EQ(listing.List("docs/deep"), 0);
  EXPECT_EQ(listing.Directory(), dir.File("docs/deep"));
  // Going down selects nothing, so the index is -1.
  EXPECT_EQ(listing.LeftDirectoryIndex(), -1);
}

TEST_F(FileListingTest, SizeOrderSortsFilesWhileDirectoriesKeepTheirNameOrder) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  listing.SetSortBy(fileselector::sbSize);
  // Sizes 1, 1, 5, 10, 20, 30; the two one-byte files keep name order.
  EXPECT_EQ(Files(), (std::vector<std::string>{"mail.log", "zeta.c", "Beta.TXT", "alpha.txt", "music.wav", "memo.doc"}));
  EXPECT_EQ(Shown('E'), (std::vector<std::string>{"docs", "Mail"}));
  listing.SetSortBy(fileselector::sbType);
  // Type order sorts by extension: c, doc, log, txt, txt, wav, with equal extensions in name
  // order.
  EXPECT_EQ(Files(), (std::vector<std::string>{"zeta.c", "memo.doc", "mail.log", "alpha.txt", "Beta.TXT", "music.wav"}));
}

TEST_F(FileListingTest, AnInvertedListPutsFilesFirstAndDrivesLast) {
  listing.listOrder = fileselector::flInverted;
  ASSERT_EQ(listing.List(dir.path()), 0);
  EXPECT_EQ(Types(), "BBBBBBCDEEFF");
  // TypeOf reports a file first and a drive last, and PathOf follows the shown order, so index 0
  // is "alpha.txt".
  EXPECT_EQ(listing.TypeOf(0), 'F');
  EXPECT_EQ(listing.TypeOf(listing.Count() - 1), 'B');
  EXPECT_EQ(listing.PathOf(0), dir.File("alpha.txt"));
}

TEST_F(FileListingTest, TypingALetterCyclesThroughItsEntries) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  std::vector<std::string> seen;
  int at = -1;
  for (int i = 0; i < 5; ++i) {
    // Each call searches from after the given index, matching the letter without regard to case,
    // and wraps to the top.
    at = listing.NextStartingWith('m', at);
    ASSERT_GE(at, 0);
    seen.push_back(listing.Entries()[static_cast<size_t>(at)].shown);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Mail", "mail.log", "memo.doc", "music.wav", "Mail"}));
  // A letter no entry starts with gives -1.
  EXPECT_EQ(listing.NextStartingWith('q', 0), -1);
}

TEST_F(FileListingTest, HiddenEntriesOnlyWithSystemFiles) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  const std::vector<std::string> files = Files();
  EXPECT_EQ(std::count(files.begin(), files.end(), ".profile"), 0);
  // A hidden directory is not found while system files are off, and the list stays where it was.
  EXPECT_EQ(listing.List(".secret"), fileselector::kListingPathNotFound);
  EXPECT_EQ(listing.Directory(), dir.path());

  listing.showSystemFiles = true;
  ASSERT_EQ(listing.List(dir.path()), 0);
  EXPECT_EQ(Shown('E'), (std::vector<std::string>{".secret", "docs", "Mail"}));
  // With hidden entries shown, index 4 is ".secret", first of the directories, with the
  // hidden-directory icon.
  EXPECT_EQ(listing.Entries()[4].icon, fileselector::kIconHiddenDirectory);
  EXPECT_EQ(Files().front(), ".profile");
  EXPECT_EQ(listing.List(".secret"), 0);
}

TEST_F(FileListingTest, ADirectoryThatCannotBeEnteredLeavesTheListWhereItWas) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  EXPECT_EQ(listing.List("missing"), fileselector::kListingPathNotFound);
  EXPECT_EQ(listing.Directory(), dir.path());
  EXPECT_EQ(Files().size(), 6u);
  // A file name is not a directory and is also refused as not found.
  EXPECT_EQ(listing.List("alpha.txt"), fileselector::kListingPathNotFound);

  // Refused by the file system: the code of the refusal.
  platform::faults::Arm("opendir", 1, EACCES);
  // List returns the code of the refusal, LastError keeps the same code, and the earlier listing
  // is left as it was.
  EXPECT_EQ(listing.List("docs"), 5);
  EXPECT_EQ(listing.LastError(), 5);
  EXPECT_EQ(listing.Directory(), dir.path());
  EXPECT_EQ(Files().size(), 6u);
}

TEST_F(FileListingTest, TryLocationKeepsTheOldMaskWhenTheDirectoryFails) {
  ASSERT_EQ(listing.List(dir.path()), 0);
  // A failed directory leaves both the mask, still the default "*.*", and the listing unchanged.
  EXPECT_EQ(listing.TryLocation("*.doc", dir.File("nowhere")), fileselector::kListingPathNotFound);
  EXPECT_EQ(listing.fileMask, "*.*");
  EXPECT_EQ(Files().size(), 6u);
  // When the directory lists, the new mask and directory take effect together.
  EXPECT_EQ(listing.TryLocation("*.doc", dir.File("docs")), 0);
  EXPECT_EQ(listing.Directory(), dir.File("docs"));
  EXPECT_EQ(listing.fileMask, "*.doc");
}

TEST_F(FileListingTest, ASearchFindsTheFilesOfTheWholeTreeByPath) {
  listing.searchMode = fileselector::smSubDirectories;
  listing.fileMask = "*.txt";
  std::vector<std::string> searched;
  int begins = 0, ends = 0;
  // Empty volumes leave only search results in the list; the addFile hook records the directory
  // each file was found in.
  listing.SetHooks({.searchBegin = [&] { ++begins; },
                    .searchEnd = [&] { ++ends; },
                    .addFile = [&](const fileselector::FileListEntry&, int&, bool&, const std::string& d) { searched.push_back(d); },
                    .volumes = [] { return std::vector<fileselector::Volume>{}; }});
  ASSERT_EQ(listing.List(dir.path()), 0);
  // In search mode files are shown by full path and sorted by it; "key.txt" inside the hidden
  // ".secret" is not found.
  EXPECT_EQ(Files(), (std::vector<std::string>{dir.File("alpha.txt"), dir.File("Beta.TXT"),
                                               dir.File("docs/deep/plan.txt"), dir.File("docs/notes.txt")}));
  EXPECT_EQ(listing.PathOf(listing.Count() - 1), dir.File("docs/notes.txt"));
  EXPECT_EQ(listing.ListCount(), 4);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  // The hook is called for a file found in "docs/deep", so the search goes more than one level
  // down.
  EXPECT_NE(std::find(searched.begin(), searched.end(), dir.File("docs/deep")), searched.end());
}

TEST_F(FileListingTest, ASearchStopsWhenTheHookSaysSo) {
  listing.searchMode = fileselector::smSubDirectories;
  int files = 0;
  listing.SetHooks({.addFile = [&](const fileselector::FileListEntry& e, int& code, bool&, const std::string&) {
                      // The hook stops the search on the third file by setting the code; the entry
                      // it was called for is still kept, making three.
                      if (e.type == 'F' && ++files == 3) code = fileselector::kListingStopped;
                    },
                    .volumes = [] { return std::vector<fileselector::Volume>{}; }});
  EXPECT_EQ(listing.List(dir.path()), fileselector::kListingStopped);
  EXPECT_EQ(Files().size(), 3u);
}

TEST(FileListingRules, NamesShownInEachCase) {
  EXPECT_EQ(fileselector::ShownName("My Docs/READ me.TXT", fileselector::tcLowerCase), "my docs/read me.txt");
  EXPECT_EQ(fileselector::ShownName("My Docs/READ me.TXT", fileselector::tcUpperCase), "MY DOCS/READ ME.TXT");
  // tcAuto capitalises the first letter after the start, a blank or a slash; "txt" after the dot
  // stays lower case.
  EXPECT_EQ(fileselector::ShownName("my docs/read me.txt", fileselector::tcAuto), "My Docs/Read Me.txt");
  // A backslash starts a word too, as does the drive letter at the start.
  EXPECT_EQ(fileselector::ShownName("c:\\old dos", fileselector::tcAuto), "C:\\Old Dos");
  EXPECT_EQ(fileselector::ShownName("As Is", fileselector::tcNone), "As Is");
}

TEST(FileListingRules, IconsByExtensionGroup) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"run.exe", fileselector::kIconProgram}, {"photo.JPG", fileselector::kIconPicture}, {"x.c", fileselector::kIconSource},
      {"x.cpp", fileselector::kIconSource},    {"notes.txt", fileselector::kIconText},    {"a.db", fileselector::kIconDatabase},
      {"film.mov", fileselector::kIconVideo},  {"noext", fileselector::kIconFile},        {"x.markdown", fileselector::kIconFile},
      {"x.st", fileselector::kIconPicture},    {"x.pb", fileselector::kIconDatabase},     {"x.", fileselector::kIconFile}};
  for (const auto& [name, icon] : cases) EXPECT_EQ(fileselector::FileIconOf(name, false), icon) << name;
  // With the hidden flag set, the hidden variant of the group's icon is given.
  EXPECT_EQ(fileselector::FileIconOf(".hidden.txt", true), fileselector::kIconHiddenFile);
  EXPECT_EQ(fileselector::FileIconOf("run.bat", true), fileselector::kIconHiddenProgram);
}

TEST(FileListingRules, MasksSplitAtBlanksAndCommasButNotInQuotes) {
  EXPECT_EQ(fileselector::SplitMask("*.txt *.doc"), (std::vector<std::string>{"*.txt", "*.doc"}));
  // Commas and blanks both separate patterns, and empty pieces between two commas are dropped.
  EXPECT_EQ(fileselector::SplitMask("*.txt,,*.doc"), (std::vector<std::string>{"*.txt", "*.doc"}));
  EXPECT_EQ(fileselector::SplitMask("\"my file*\" x"), (std::vector<std::string>{"my file*", "x"}));
  // A mask of blanks alone gives the default pattern "*.*".
  EXPECT_EQ(fileselector::SplitMask("  "), (std::vector<std::string>{"*.*"}));
}

TEST(FileListingRules, PackedDates) {
  // 2026-12-07 14:15:30 local time.
  struct tm parts {};
  // tm_year counts from 1900 and the packed year from 1980, so 126 packs as 46; tm_mon counts from
  // 0, so 11 packs as 12.
  parts.tm_year = 126;
  parts.tm_mon = 11;
  parts.tm_mday = 7;
  parts.tm_hour = 14;
  parts.tm_min = 15;
  parts.tm_sec = 30;
  // A tm_isdst of -1 lets mktime decide whether daylight saving applies, so the packed hour stays
  // 14 in any zone.
  parts.tm_isdst = -1;
  const int64_t ns = static_cast<int64_t>(mktime(&parts)) * 1000000000;
  // The year sits from bit 25, month from 21, day from 16, hour from 11, minute from 5, and the
  // seconds halved in the low bits: 30 packs as 15.
  EXPECT_EQ(fileselector::PackedDate(ns), (46u << 25) | (12u << 21) | (7u << 16) | (14u << 11) | (15u << 5) | 15u);
  EXPECT_EQ(fileselector::PackedDate(0), 0u);  // 1970: before the packed dates begin
  EXPECT_TRUE(fileselector::IsUnknownDate(0x20FFFF));
  // By the shifts above, 0x210000 is year 0, month 1, day 1 at midnight; the unknown-date test
  // changes between it and the value just below.
  EXPECT_FALSE(fileselector::IsUnknownDate(0x210000));
  // The letters come out in the order R, H, A.
  EXPECT_EQ(fileselector::AttributeLetters(fileselector::kAttrReadOnly | fileselector::kAttrHidden | fileselector::kAttrArchive), "RHA");
}

}  // namespace

// The drives a file selector lists are the places a user would pick, not
// every mount of the system.
TEST(UsersVolumes, OnlyThePlacesAUserWouldPick) {
  struct Case {
    const char* root;
    const char* type;
    bool listed;
  } const cases[] = {
      {"/", "ext4", true},
      {"/media/ann/USB STICK", "vfat", true},
      {"/run/media/ann/DISC", "iso9660", true},
      {"/mnt/office", "ext4", true},
      {"/srv/mail", "cifs", true},  // a share is a share wherever it is mounted
      {"/home/ann/share", "fuse.sshfs", true},
      {"/home/ann/data", "ext4", true},
      {"/home", "ext4", false},  // above the user's own
      {"/mnt", "ext4", false},
      {"/boot", "ext4", false},
      {"/boot/efi", "vfat", false},
      {"/var/lib/docker/overlay2/x/merged", "overlay", false},
      {"/snap/core/123", "squashfs", false},
      {"/tmp/fuse-mount", "fuse.bindfs", false},
      {"/proc", "proc", false},
      {"/dev/shm", "tmpfs", false},
      {"/run/user/1000", "tmpfs", false},
  };
  // The home directory is passed in, so which roots count as the user's own does not depend on the
  // machine's HOME.
  for (const Case& c : cases)
    EXPECT_EQ(fileselector::IsUsersVolume(c.root, c.type, "/home/ann"), c.listed) << c.root << " " << c.type;
  // With "/" as home, roots below it are not taken in as the user's own: "/root/x" is refused.
  EXPECT_FALSE(fileselector::IsUsersVolume("/root/x", "ext4", "/"));  // a home of "/" takes in nothing
}
