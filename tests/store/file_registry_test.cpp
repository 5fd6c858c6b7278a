// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_registry.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <random>
#include <thread>
#include <utility>

#include "reg_file.h"
#include "safe_files.h"
#include "statistics.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using testing::CreateKey;
using testing::OpenKey;
using testing::ReadBytes;
using testing::RegText;
using testing::TempRoot;
using testing::WriteBytes;

// The fields are tours played, then the two win counts, as the export text written from
// Counters(5) shows: ToursPlayed 5, YourWins 1, ComputerWins 2.
StoredCounters Counters(std::int32_t tours) {
  return {tours, 1, 2};
}

// Loads into a state of 100 tours: false and the state untouched when the key did not open.
bool Loads(FileRegistry& registry, std::int32_t* tours = nullptr) {
  // The state starts at 100 tours and 1 win so a failed load that still touched it is caught. As
  // these tests show, a stored ToursPlayed of N loads as N-1: a file holding 5 loads as 4.
  GameState state;
  state.ToursCount = 100;
  state.PlayerWins = 1;
  StoredOptions options;
  const bool loaded = LoadStatistics(registry, state, options);
  if (!loaded) {
    EXPECT_EQ(state.ToursCount, 100);
    EXPECT_EQ(state.PlayerWins, 1);
  }
  if (tours != nullptr) {
    *tours = state.ToursCount;
  }
  return loaded;
}

// Parses the file's raw bytes here rather than going through the registry under test. The result
// is nullopt when the file does not parse or lacks the value.
std::optional<std::uint32_t> StoredTours(const fs::path& file) {
  const std::optional<RegFile> parsed = ParseRegFile(ReadBytes(file));
  return parsed ? QueryDword(*parsed, kToursPlayed) : std::nullopt;
}

// lstat reports a link itself rather than its target; masking with 07777 keeps the setgid bit, so
// folders can be checked against 02775.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A valid key file of exactly `size` bytes, filled up with comment lines.
std::string PaddedKeyFile(std::size_t size) {
  // Pads with comment lines of at most 100 bytes: ';', then line-2 'x', then '\n'. Examples: a gap
  // of 150 gives a 100-byte line and then a 50-byte one. A gap of 1 gives a bare '\n', which the
  // line > 1 test keeps from appending a wrapped size_t count.
  std::string text = RegText("\"ToursPlayed\"=dword:00000005\n");
  while (text.size() < size) {
    const std::size_t line = std::min<std::size_t>(100, size - text.size());
    if (line > 1) {
      text += ';';
      text.append(line - 2, 'x');
    }
    text += '\n';
  }
  return text;
}

// --- Where and how the key is written

TEST(FileRegistry, FirstSaveMakesGroupSharedFoldersAndTheExportText) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  // A umask of 077 would strip every group bit from modes set only at creation, so seeing 02775
  // and 0664 afterwards shows the store sets its modes itself.
  const mode_t old_umask = umask(077);  // the modes must not depend on the player's umask
  WriteStatistics(root.Registry(), Counters(5), StoredOptions{});
  umask(old_umask);

  EXPECT_EQ(ReadBytes(root.KeyFile()),
            RegText("\"ToursPlayed\"=dword:00000005\n\"YourWins\"=dword:00000001\n"
                    "\"ComputerWins\"=dword:00000002\n\"Auto Move Change\"=dword:00000001\n"
                    "\"Auto Tour Change\"=dword:00000000\n\"Show Messages\"=dword:00000001\n"
                    "\"Show Hints\"=dword:00000000\n"));
  EXPECT_EQ(root.Registry().KeyFilePath(kStatisticKey).toStdString(), root.KeyFile().string());
  for (const fs::path& folder :
       {root.Root() / "Software", root.Root() / "Software" / "Tarvik Software", root.KeyFolder()}) {
    EXPECT_EQ(ModeOf(folder), 02775U) << folder;
  }
  EXPECT_EQ(ModeOf(root.KeyFile()), 0664U);
  EXPECT_EQ(ModeOf(root.Beside(".lock")), 0660U);
  // Exactly two entries means no temporary file was left behind by the save.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.KeyFolder()), fs::directory_iterator()), 2)
      << "only the file and its lock";
}

TEST(FileRegistry, CreatedKeyExistsWithoutValuesAndKeepsValuesSetWithoutFlush) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  // A created key with no values must still open. A query on a value it lacks returns false and
  // leaves the output at 77, and a key from OpenKey refuses writes.
  ASSERT_NE(CreateKey(root.Registry()), nullptr);
  std::unique_ptr<Key> opened = OpenKey(root.Registry());
  ASSERT_NE(opened, nullptr);
  std::uint32_t value = 77;
  EXPECT_FALSE(opened->QueryValue(kToursPlayed, value));
  EXPECT_EQ(value, 77U);
  EXPECT_FALSE(opened->SetValue(kToursPlayed, 1)) << "opened for reading only";

  {
    std::unique_ptr<Key> key = CreateKey(root.Registry());
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->SetValue(kToursPlayed, 12));
  }
  EXPECT_EQ(StoredTours(root.KeyFile()), 12U);
}

TEST(FileRegistry, ValuesOtherThanTheSixSurviveASave) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  // The foreign content holds a comment, a string value, a hex value continued over two lines, a
  // default '@' value, and a subkey. The save must keep all of it byte for byte, rewrite
  // ToursPlayed in place (its CRLF ending becomes LF), and add the missing values before the
  // subkey.
  const std::string foreign =
      "; a note\n"
      "\"Player\"=\"Вельдар\"\n"
      "\"Blob\"=hex(3):00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
      "  15,16\n"
      "@=dword:00000001\n";
  const std::string subkey = "\n[HKEY_LOCAL_MACHINE\\Software\\X\\Sub]\n\"Inner\"=dword:00000002\n";
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000009\r\n" + foreign + subkey));
  WriteStatistics(root.Registry(), Counters(3), StoredOptions{false, true, false});
  EXPECT_EQ(ReadBytes(root.KeyFile()),
            RegText("\"ToursPlayed\"=dword:00000003\n" + foreign +
                    "\"YourWins\"=dword:00000001\n\"ComputerWins\"=dword:00000002\n"
                    "\"Auto Move Change\"=dword:00000000\n\"Auto Tour Change\"=dword:00000001\n"
                    "\"Show Messages\"=dword:00000000\n\"Show Hints\"=dword:00000000\n" +
                    subkey));
}

TEST(FileRegistry, KeyPathsThatWouldLeaveTheirFolderAreRefused) {
  TempRoot outer;
  ASSERT_TRUE(outer.valid());
  const fs::path inner = outer.Root() / "root";
  fs::create_directory(inner);
  FileRegistry registry(QString::fromStdString(inner.string()));
  // Refused paths are those that climb out with "..", use ".", have empty segments (doubled,
  // leading or trailing backslash), are empty, contain '/', or hold a NUL. The three-argument
  // string_view is needed because a plain literal would stop at the NUL.
  const std::string_view paths[] = {
      "..\\escape", "a\\..\\..\\escape",        ".\\x", "a\\\\b", "\\a", "a\\", "",
      "a/b\\c",     std::string_view("a\0b", 3)};
  for (const std::string_view path : paths) {
    EXPECT_EQ(CreateKey(registry, path), nullptr) << path;
    EXPECT_EQ(OpenKey(registry, path), nullptr) << path;
    EXPECT_TRUE(registry.KeyFilePath(path).isEmpty()) << path;
  }
  EXPECT_TRUE(fs::is_empty(inner));
  // Only "root" may exist in outer; nothing was created beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(outer.Root()), fs::directory_iterator()), 1);
}

// --- A store that cannot be reached

TEST(FileRegistry, RootThatCannotBeWrittenSavesNothingSilently) {
  TempRoot outer;
  ASSERT_TRUE(outer.valid());
  // Root is not stopped by permission bits, but no one can make a folder inside a regular file.
  const fs::path blocker = outer.Root() / "file";
  WriteBytes(blocker, "x");
  // The second root's parent exists but the root does not. It fails like the blocked one, and the
  // check below shows the store did not create it.
  for (const fs::path& path : {blocker / "sub", outer.Root() / "missing"}) {
    FileRegistry registry(QString::fromStdString(path.string()));
    EXPECT_EQ(WriteStatistics(registry, Counters(5), StoredOptions{}), Failure::kOther);
    EXPECT_FALSE(Loads(registry));
  }
  EXPECT_EQ(ReadBytes(blocker), "x");
  EXPECT_FALSE(fs::exists(outer.Root() / "missing"));
}

TEST(FileRegistry, PlayerOutsideTheGroupLoadsButIsRefusedForLackOfRights) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  TempRoot outer;
  ASSERT_TRUE(outer.valid());
  // outer is opened to others so the unprivileged child can reach the store. The store is
  // group-writable with setgid, but the child is in no group of it.
  fs::permissions(outer.Root(), fs::perms(0755));
  const fs::path store = outer.Root() / "zufta";
  fs::create_directory(store);
  fs::permissions(store, fs::perms(02775));
  FileRegistry registry(QString::fromStdString(store.string()));
  WriteStatistics(registry, Counters(5), StoredOptions{});
  const fs::path file = store / "Software" / "Tarvik Software" / "Zufta" / "Statistic.reg";
  const std::string before = ReadBytes(file);
  ASSERT_FALSE(before.empty());

  // The identity change happens in a forked child so the test process keeps root. Exit codes 10,
  // 11 and 12 tell apart a failed switch, a failed or wrong load (5 stored loads as 4), and a
  // write not refused with kNoRights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // nobody: in neither the owner's group nor any other of the store's
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
      _exit(10);
    }
    FileRegistry as_nobody(QString::fromStdString(store.string()));
    GameState state;
    StoredOptions options;
    const bool loaded = LoadStatistics(as_nobody, state, options) && state.ToursCount == 4;
    if (WriteStatistics(as_nobody, {99, 0, 0}, options) != Failure::kNoRights) {
      _exit(12);  // refused, and said why
    }
    _exit(loaded ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The refused write left the file byte for byte as the root save wrote it.
  EXPECT_EQ(ReadBytes(file), before);
}

// --- Whatever stands where the key's file goes

struct EntryCase {
  const char* name;
  void (*put)(const TempRoot& root);
};
[[maybe_unused]] void PrintTo(const EntryCase& row, std::ostream* os) {
  *os << row.name;
}

std::string Garbage() {
  // A fixed seed gives the same 3000 bytes on every run; each 32-bit draw is cut to its low 8
  // bits.
  std::mt19937 random(20240613);
  std::string bytes(3000, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random());
  }
  return bytes;
}

// A valid key elsewhere, with 9 tours: must never be read or written through a link.
fs::path Victim(const TempRoot& root) {
  return root.Root() / "victim.reg";
}

class KeyFileEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Each row puts something other than a readable key at the key's path. Loading fails, yet the save
// succeeds. The entry is moved to ".bad" with its type kept (and its bytes, for a regular file).
// The new file holds 3 and loads as 2, and the victim is untouched.
TEST_P(KeyFileEntryTest, NeitherLoadsNorIsLostNorFollowed) {
  const EntryCase& c = GetParam();
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const std::string victim = RegText("\"ToursPlayed\"=dword:00000009\n");
  WriteBytes(Victim(root), victim);
  fs::create_directories(root.KeyFolder());
  c.put(root);
  // symlink_status sees a link as a link, not as its target, so the type recorded before can be
  // compared with what lands at ".bad".
  const auto status_before = fs::symlink_status(root.KeyFile()).type();
  const std::string bytes_before =
      status_before == fs::file_type::regular ? ReadBytes(root.KeyFile()) : std::string();

  EXPECT_FALSE(Loads(root.Registry()));
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(3), StoredOptions{}), Failure::kNone);

  EXPECT_EQ(ReadBytes(Victim(root)), victim);
  EXPECT_EQ(fs::symlink_status(root.Beside(".bad")).type(), status_before);
  if (status_before == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(root.Beside(".bad")), bytes_before);
  }
  EXPECT_EQ(StoredTours(root.KeyFile()), 3U);
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(root.Registry(), &tours));
  EXPECT_EQ(tours, 2);
  // A write through the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(root.Root() / "dangling"));
}

// The last argument names each instance after its row, as PrintTo does in failure messages. The
// pipe row has no writer, so plainly opening it for reading would block; the one-over-cap row is
// valid text refused for its size alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyFileEntryTest,
    ::testing::Values(
        EntryCase{"LinkToAValidKey",
                  [](const TempRoot& r) { fs::create_symlink(Victim(r), r.KeyFile()); }},
        EntryCase{
            "DanglingLink",
            [](const TempRoot& r) { fs::create_symlink(r.Root() / "dangling", r.KeyFile()); }},
        EntryCase{"Garbage", [](const TempRoot& r) { WriteBytes(r.KeyFile(), Garbage()); }},
        EntryCase{"EmptyFile", [](const TempRoot& r) { WriteBytes(r.KeyFile(), ""); }},
        EntryCase{
            "OneByteOverTheCap",
            [](const TempRoot& r) { WriteBytes(r.KeyFile(), PaddedKeyFile(kMaxRegFileSize + 1)); }},
        EntryCase{"Pipe",
                  [](const TempRoot& r) { ASSERT_EQ(mkfifo(r.KeyFile().c_str(), 0664), 0); }},
        EntryCase{"Folder", [](const TempRoot& r) { fs::create_directory(r.KeyFile()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly kMaxRegFileSize bytes is still accepted, so the cap is inclusive; the stored 5 loads as
// 4.
TEST(FileRegistry, AFileOfExactlyTheCapLoads) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile(PaddedKeyFile(kMaxRegFileSize));
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(root.Registry(), &tours));
  EXPECT_EQ(tours, 4);
}

TEST(FileRegistry, EachUnreadableFileIsKeptUnderANameOfItsOwn) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile("first garbage");
  WriteStatistics(root.Registry(), Counters(1), StoredOptions{});
  root.PutKeyFile("second garbage");
  WriteStatistics(root.Registry(), Counters(2), StoredOptions{});
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), "first garbage");
  // ".bad" was already taken by the first unreadable file, so the second goes to ".bad.1" rather
  // than overwriting it.
  EXPECT_EQ(ReadBytes(root.Beside(".bad.1")), "second garbage");
  EXPECT_EQ(StoredTours(root.KeyFile()), 2U);
}

TEST(FileRegistry, AKeyThatWouldOutgrowTheCapKeepsTheOldFileAside) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  // 20 bytes under the cap, adding the missing values would push the file over it. The old file is
  // set aside whole, and the file then written loads 6 as 5.
  const std::string old = PaddedKeyFile(kMaxRegFileSize - 20);
  root.PutKeyFile(old);
  WriteStatistics(root.Registry(), Counters(6), StoredOptions{});
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), old);
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(root.Registry(), &tours));
  EXPECT_EQ(tours, 5);
}

// A directory link stands in place of the key's own folder. Loading refuses it, and saving renames
// the link to "Zufta.bad" and makes a real folder; the link's target keeps its single file
// unchanged.
TEST(FileRegistry, LinkInPlaceOfAFolderLevelIsNotFollowedButMovedAside) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const fs::path elsewhere = root.Root() / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string victim = RegText("\"ToursPlayed\"=dword:00000009\n");
  WriteBytes(elsewhere / "Statistic.reg", victim);
  fs::create_directories(root.KeyFolder().parent_path());
  fs::create_directory_symlink(elsewhere, root.KeyFolder());

  EXPECT_FALSE(Loads(root.Registry()));
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(3), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(ReadBytes(elsewhere / "Statistic.reg"), victim);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_symlink(root.KeyFolder().parent_path() / "Zufta.bad"));
  EXPECT_EQ(fs::symlink_status(root.KeyFolder()).type(), fs::file_type::directory);
  EXPECT_EQ(StoredTours(root.KeyFile()), 3U);
}

TEST(FileRegistry, StrayTemporariesOfDeadWritersAreClearedAndAFolderAtTheOldNameIsNoBar) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000009\n"));
  // A half-written temporary and a link at a temporary name are removed by the save.
  // symlink_status makes a remaining dangling link count as existing. A non-empty folder at ".new"
  // is left alone and does not stop the save.
  WriteBytes(root.Beside(".new.0badf00d"), "REGEDIT4\n\n[K]\n\"ToursPl");
  fs::create_symlink(root.Root() / "elsewhere", root.Beside(".new.1"));
  fs::create_directory(root.Beside(".new"));
  WriteBytes(root.Beside(".new") / "inside", "x");
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(3), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(StoredTours(root.KeyFile()), 3U);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Beside(".new.0badf00d"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root.Beside(".new.1"))));
  EXPECT_EQ(ReadBytes(root.Beside(".new") / "inside"), "x");
  EXPECT_EQ(testing::StrayTemporaries(root), 1) << "the planted folder alone";
}

// --- Whatever is planted on the way of a save is moved aside, never followed

struct PlantedCase {
  const char* name;
  const char* at;  // the suffix after "Statistic.reg", or "folder" for the key's folder
  void (*plant)(const fs::path& where, const fs::path& victim);
};
[[maybe_unused]] void PrintTo(const PlantedCase& row, std::ostream* os) {
  *os << row.name;
}

class PlantedEntryTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedEntryTest, IsMovedAsideAndTheSaveGoesThrough) {
  const PlantedCase& c = GetParam();
  TempRoot root;
  ASSERT_TRUE(root.valid());
  WriteStatistics(root.Registry(), Counters(5), StoredOptions{});
  const fs::path victim = root.Root() / "victim";
  WriteBytes(victim, "keep me");
  const bool at_folder = std::string_view(c.at) == "folder";
  const fs::path where = at_folder ? root.KeyFolder() : root.Beside(c.at);
  // Clears what the first save left at that place (the lock file or the whole key folder) so the
  // row can plant its own entry there.
  fs::remove_all(where);
  c.plant(where, victim);
  const auto planted = fs::symlink_status(where).type();

  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(6), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(StoredTours(root.KeyFile()), 6U);
  EXPECT_EQ(ReadBytes(victim), "keep me");
  const fs::path aside = where.string() + ".bad";
  // Where a folder at ".new" ends up is not checked; only the other rows must show the planted
  // entry at ".bad" with its type kept.
  if (std::string_view(c.at) != ".new") {
    EXPECT_EQ(fs::symlink_status(aside).type(), planted) << "kept where one can look at it";
  }
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(root.Registry(), &tours));
  EXPECT_EQ(tours, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlantedEntryTest,
    ::testing::Values(
        PlantedCase{"LinkAtTheLock", ".lock",
                    [](const fs::path& w, const fs::path& v) { fs::create_symlink(v, w); }},
        PlantedCase{"DanglingLinkAtTheLock", ".lock",
                    [](const fs::path& w, const fs::path& v) {
                      fs::create_symlink(v.string() + ".missing", w);
                    }},
        PlantedCase{
            "PipeAtTheLock", ".lock",
            [](const fs::path& w, const fs::path&) { ASSERT_EQ(mkfifo(w.c_str(), 0664), 0); }},
        PlantedCase{"FolderAtTheLock", ".lock",
                    [](const fs::path& w, const fs::path&) {
                      fs::create_directory(w);
                      WriteBytes(w / "inside", "x");
                    }},
        PlantedCase{"FolderAtTheOldTemporaryName", ".new",
                    [](const fs::path& w, const fs::path&) { fs::create_directory(w); }},
        PlantedCase{"FileInPlaceOfTheKeysFolder", "folder",
                    [](const fs::path& w, const fs::path&) { WriteBytes(w, "not a folder"); }},
        PlantedCase{"LinkInPlaceOfTheKeysFolder", "folder",
                    [](const fs::path& w, const fs::path& v) {
                      // The link points at the folder holding the victim, so anything written
                      // through it would land beside the victim.
                      fs::create_directory_symlink(v.parent_path(), w);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileRegistry, KeptAsideNamesRotateInsteadOfRunningOut) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile("garbage");
  // Every name a store that stopped at a hundred would have tried, the oldest first.
  for (int n = 0; n < 100; ++n) {
    WriteBytes(root.Beside(n == 0 ? std::string(".bad") : ".bad." + std::to_string(n)),
               "planted " + std::to_string(n));
    std::this_thread::sleep_for(std::chrono::milliseconds(n < kKeptAside ? 5 : 0));
  }
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(4), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(StoredTours(root.KeyFile()), 4U);
  // The oldest of the rotating names gave way to the newest unreadable file.
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), "garbage");
  for (int n = 1; n < kKeptAside; ++n) {
    EXPECT_EQ(ReadBytes(root.Beside(".bad." + std::to_string(n))), "planted " + std::to_string(n));
  }
  root.PutKeyFile("more garbage");
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(5), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(ReadBytes(root.Beside(".bad.1")), "more garbage");
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), "garbage");
}

// What this process has open and running: its threads and its descriptors.
std::pair<int, int> ThreadsAndDescriptors() {
  // directory_iterator holds a descriptor of its own while counting, but it does so in both calls,
  // so the before and after counts still compare.
  const auto count = [](const char* folder) {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  };
  return {count("/proc/self/task"), count("/proc/self/fd")};
}

TEST(FileRegistry, AWriterThatHoldsTheKeyTooLongIsGivenUpOn) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  WriteStatistics(root.Registry(), Counters(5), StoredOptions{});
  // The key stays created, and so held, for the whole test. The second registry gives up after 50
  // ms with timed_out, WriteStatistics reports kLockHeld, the file keeps 5, and the load still
  // returns 4.
  const std::unique_ptr<Key> stuck = CreateKey(root.Registry());
  ASSERT_NE(stuck, nullptr);
  FileRegistry impatient(QString::fromStdString(root.Root().string()),
                         std::chrono::milliseconds(50));
  const std::pair<int, int> before = ThreadsAndDescriptors();
  std::error_code error;
  EXPECT_EQ(impatient.CreateKey(kStatisticKey, error), nullptr);
  EXPECT_EQ(error, std::errc::timed_out);
  EXPECT_EQ(WriteStatistics(impatient, Counters(6), StoredOptions{}), Failure::kLockHeld);
  EXPECT_EQ(ThreadsAndDescriptors(), before) << "a wait given up on leaves nothing behind";
  EXPECT_EQ(StoredTours(root.KeyFile()), 5U);
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(impatient, &tours)) << "reading needs no lock";
  EXPECT_EQ(tours, 4);
}

// Sets or clears the file's immutable flag; false where the file system or the user cannot.
bool SetImmutable(const fs::path& file, bool on) {
  // A read-only descriptor is enough for FS_IOC_GETFLAGS and FS_IOC_SETFLAGS. Changing the
  // immutable flag needs CAP_LINUX_IMMUTABLE, so without root this returns false and the test is
  // skipped.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

TEST(FileRegistry, AnImmutableFileIsSaidToBeProtectedNotUnwritableByTheUser) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  WriteStatistics(root.Registry(), Counters(5), StoredOptions{});
  if (!SetImmutable(root.KeyFile(), true)) {
    GTEST_SKIP() << "this file system or user cannot mark a file immutable";
  }
  const Failure failure = WriteStatistics(root.Registry(), Counters(6), StoredOptions{});
  // The flag is cleared before any check, so a failing expectation cannot leave an undeletable
  // file behind for TempRoot.
  ASSERT_TRUE(SetImmutable(root.KeyFile(), false));
  EXPECT_EQ(failure, Failure::kProtected);
  EXPECT_EQ(StoredTours(root.KeyFile()), 5U);
  EXPECT_EQ(testing::StrayTemporaries(root), 0);
}

TEST(FileRegistry, FoldersThatCannotGiveWayAtEveryNameAsideStopNoSave) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile("garbage");
  // Every one of the kKeptAside aside names is a non-empty folder that a rename cannot replace.
  // The save must still go through and keep the garbage once, under a further "Statistic.reg.bad."
  // name.
  for (int n = 0; n < kKeptAside; ++n) {
    const fs::path folder = root.Beside(n == 0 ? std::string(".bad") : ".bad." + std::to_string(n));
    fs::create_directory(folder);
    WriteBytes(folder / "inside", "x");
  }
  EXPECT_EQ(WriteStatistics(root.Registry(), Counters(4), StoredOptions{}), Failure::kNone);
  EXPECT_EQ(StoredTours(root.KeyFile()), 4U);
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(root.KeyFolder())) {
    if (entry.is_regular_file() && ReadBytes(entry.path()) == "garbage") {
      ++kept;
      EXPECT_TRUE(entry.path().filename().string().starts_with("Statistic.reg.bad."));
    }
  }
  EXPECT_EQ(kept, 1) << "the unreadable file is still kept, under a name of its own";
}

// --- The player's own file behind the machine-wide key

struct TwoStores {
  TempRoot shared;
  QTemporaryDir home;
  fs::path own_root = fs::path(home.path().toStdString()) / "data" / "zufta";
  // kLockWait is passed only to reach the Kind argument. The own store lives under the temporary
  // home, in "data/zufta".
  FileRegistry own{QString::fromStdString(own_root.string()), FileRegistry::kLockWait,
                   FileRegistry::Kind::kOwn};
  // Even root cannot make a folder inside a regular file.
  fs::path blocked = shared.Root() / "plain-file";
  // Members are built in declaration order, so blocked can use shared. The plain file is written
  // in the constructor body, after refusing exists; every save through refusing then fails because
  // its root runs through a regular file.
  FileRegistry refusing{QString::fromStdString((blocked / "root").string())};

  TwoStores() { WriteBytes(blocked, "x"); }
  [[nodiscard]] fs::path OwnFile() const { return own_root / "Statistic.reg"; }
};

TEST(OwnFile, TakesTheSaveTheSharedKeyRefusesAndIsReadAtTheNextStart) {
  TwoStores stores;
  ASSERT_TRUE(stores.shared.valid() && stores.home.isValid());
  // A run that started at tour 6 and won it.
  const SaveResult result = SaveStatistics(
      stores.refusing, &stores.own, {{7, 1, 2}, {6, 0, 2}, StoredOptions{false, true, false}});
  EXPECT_EQ(result.shared, Failure::kOther);
  EXPECT_TRUE(result.own);
  EXPECT_TRUE(result.Saved());
  EXPECT_EQ(stores.own.KeyFilePath(kStatisticKey).toStdString(), stores.OwnFile().string());
  EXPECT_EQ(ReadBytes(stores.OwnFile()),
            RegText("\"ToursPlayed\"=dword:00000007\n\"YourWins\"=dword:00000001\n"
                    "\"ComputerWins\"=dword:00000002\n\"Auto Move Change\"=dword:00000000\n"
                    "\"Auto Tour Change\"=dword:00000001\n\"Show Messages\"=dword:00000000\n"
                    "\"Show Hints\"=dword:00000000\n\"Pending ToursPlayed\"=dword:00000001\n"
                    "\"Pending YourWins\"=dword:00000001\n"
                    "\"Pending ComputerWins\"=dword:00000000\n"));
  // The own file is 0600, and its folder has no group or other bits at all.
  EXPECT_EQ(ModeOf(stores.OwnFile()), 0600U) << "the player's own, not the group's";
  EXPECT_EQ(ModeOf(stores.own_root) & 077, 0U);

  GameState state;
  StoredOptions options;
  // With the shared key refused, the own file is read: 7 stored loads as 6, and the options come
  // back as saved.
  ASSERT_TRUE(LoadStatistics(stores.refusing, &stores.own, state, options).own);
  EXPECT_EQ(state.ToursCount, 6);
  EXPECT_EQ(options, (StoredOptions{false, true, false}));
}

TEST(OwnFile, IsReadInsteadOfTheSharedKeyAndAddedToItOnceItTakesASave) {
  TwoStores stores;
  ASSERT_TRUE(stores.shared.valid() && stores.home.isValid());
  stores.shared.PutKeyFile(RegText(
      "\"ToursPlayed\"=dword:00000009\n\"YourWins\"=dword:00000002\n"
      "\"ComputerWins\"=dword:00000003\n"));
  // A run that could not write the shared key won tour 9.
  ASSERT_TRUE(SaveStatistics(stores.refusing, &stores.own, {{10, 3, 3}, {9, 2, 3}, {}}).own);

  GameState state;
  StoredOptions options;
  const LoadResult loaded = LoadStatistics(stores.shared.Registry(), &stores.own, state, options);
  ASSERT_TRUE(loaded.own);
  EXPECT_EQ(state.ToursCount, 9) << "the player's own numbers go on";
  EXPECT_EQ(state.PlayerWins, 3);

  // Meanwhile others played three tours on the shared key; this run then loses tour 10.
  stores.shared.PutKeyFile(RegText(
      "\"ToursPlayed\"=dword:0000000c\n\"YourWins\"=dword:00000002\n"
      "\"ComputerWins\"=dword:00000005\n"));
  // This run adds 1 tour, 0 wins and 1 computer win. The shared key takes them plus the own file's
  // pending 1, 1, 0: 12+2=14 tours, 2+1=3 wins, 5+1=6. The own file is then removed, and 14 loads
  // as 13.
  const SaveResult result =
      SaveStatistics(stores.shared.Registry(), &stores.own, {{11, 3, 4}, {10, 3, 3}, {}});
  EXPECT_EQ(result.shared, Failure::kNone);
  EXPECT_FALSE(result.own);
  EXPECT_FALSE(fs::exists(stores.OwnFile()));
  ASSERT_TRUE(LoadStatistics(stores.shared.Registry(), &stores.own, state, options).loaded);
  EXPECT_EQ(state.ToursCount, 13) << "12, the lost tour and the one the own file kept, less one";
  EXPECT_EQ(state.PlayerWins, 3);
  EXPECT_EQ(state.ComputerWinsCount, 6);
}

TEST(OwnFile, ASaveThatGoesNowhereSaysWhyTheSharedKeyRefused) {
  TwoStores stores;
  ASSERT_TRUE(stores.shared.valid() && stores.home.isValid());
  FileRegistry no_own(QString::fromStdString((stores.blocked / "own").string()),
                      FileRegistry::kLockWait, FileRegistry::Kind::kOwn);
  // The own store's root also runs through the plain file, so both saves fail. shared_error still
  // carries the shared key's reason, not_a_directory.
  const SaveResult result = SaveStatistics(stores.refusing, &no_own, {{4, 1, 2}, {3, 1, 1}, {}});
  EXPECT_EQ(result.shared, Failure::kOther);
  EXPECT_EQ(result.shared_error, std::errc::not_a_directory);
  EXPECT_FALSE(result.own);
  EXPECT_FALSE(result.Saved());
}

}  // namespace
}  // namespace zufta::store
