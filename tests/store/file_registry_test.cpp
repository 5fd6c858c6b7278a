#include "file_registry.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "reg_file.h"
#include "statistics.h"
#include "store_test_support.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RegText;
using testing::TempRoot;
using testing::WriteBytes;

GameState Counters(std::int32_t tours) {
  GameState state;
  state.ToursCount = tours;
  state.PlayerWins = 1;
  state.ComputerWinsCount = 2;
  return state;
}

// Loads into a state of 100 tours: false and the state untouched when the key did not open.
bool Loads(FileRegistry& registry, std::int32_t* tours = nullptr) {
  GameState state = Counters(100);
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

std::optional<std::uint32_t> StoredTours(const fs::path& file) {
  const std::optional<RegFile> parsed = ParseRegFile(ReadBytes(file));
  return parsed ? QueryDword(*parsed, kToursPlayed) : std::nullopt;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A valid key file of exactly `size` bytes, filled up with comment lines.
std::string PaddedKeyFile(std::size_t size) {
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
  const mode_t old_umask = umask(077);  // the modes must not depend on the player's umask
  SaveStatistics(root.Registry(), Counters(5), StoredOptions{});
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
  EXPECT_EQ(std::distance(fs::directory_iterator(root.KeyFolder()), fs::directory_iterator()), 2)
      << "only the file and its lock";
}

TEST(FileRegistry, CreatedKeyExistsWithoutValuesAndKeepsValuesSetWithoutFlush) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  ASSERT_NE(root.Registry().CreateKey(kStatisticKey), nullptr);
  std::unique_ptr<Key> opened = root.Registry().OpenKey(kStatisticKey);
  ASSERT_NE(opened, nullptr);
  std::uint32_t value = 77;
  EXPECT_FALSE(opened->QueryValue(kToursPlayed, value));
  EXPECT_EQ(value, 77U);
  EXPECT_FALSE(opened->SetValue(kToursPlayed, 1)) << "opened for reading only";

  {
    std::unique_ptr<Key> key = root.Registry().CreateKey(kStatisticKey);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->SetValue(kToursPlayed, 12));
  }
  EXPECT_EQ(StoredTours(root.KeyFile()), 12U);
}

TEST(FileRegistry, ValuesOtherThanTheSixSurviveASave) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const std::string foreign =
      "; a note\n"
      "\"Player\"=\"Вельдар\"\n"
      "\"Blob\"=hex(3):00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
      "  15,16\n"
      "@=dword:00000001\n";
  const std::string subkey = "\n[HKEY_LOCAL_MACHINE\\Software\\X\\Sub]\n\"Inner\"=dword:00000002\n";
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000009\r\n" + foreign + subkey));
  SaveStatistics(root.Registry(), Counters(3), StoredOptions{false, true, false});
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
  const std::string_view paths[] = {
      "..\\escape", "a\\..\\..\\escape",        ".\\x", "a\\\\b", "\\a", "a\\", "",
      "a/b\\c",     std::string_view("a\0b", 3)};
  for (const std::string_view path : paths) {
    EXPECT_EQ(registry.CreateKey(path), nullptr) << path;
    EXPECT_EQ(registry.OpenKey(path), nullptr) << path;
    EXPECT_TRUE(registry.KeyFilePath(path).isEmpty()) << path;
  }
  EXPECT_TRUE(fs::is_empty(inner));
  EXPECT_EQ(std::distance(fs::directory_iterator(outer.Root()), fs::directory_iterator()), 1);
}

// --- A store that cannot be reached

TEST(FileRegistry, RootThatCannotBeWrittenSavesNothingSilently) {
  TempRoot outer;
  ASSERT_TRUE(outer.valid());
  // Root is not stopped by permission bits, but no one can make a folder inside a regular file.
  const fs::path blocker = outer.Root() / "file";
  WriteBytes(blocker, "x");
  for (const fs::path& path : {blocker / "sub", outer.Root() / "missing"}) {
    FileRegistry registry(QString::fromStdString(path.string()));
    SaveStatistics(registry, Counters(5), StoredOptions{});
    EXPECT_FALSE(Loads(registry));
  }
  EXPECT_EQ(ReadBytes(blocker), "x");
  EXPECT_FALSE(fs::exists(outer.Root() / "missing"));
}

TEST(FileRegistry, PlayerOutsideTheGroupLoadsButDoesNotSave) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  TempRoot outer;
  ASSERT_TRUE(outer.valid());
  fs::permissions(outer.Root(), fs::perms(0755));
  const fs::path store = outer.Root() / "zufta";
  fs::create_directory(store);
  fs::permissions(store, fs::perms(02775));
  FileRegistry registry(QString::fromStdString(store.string()));
  SaveStatistics(registry, Counters(5), StoredOptions{});
  const fs::path file = store / "Software" / "Tarvik Software" / "Zufta" / "Statistic.reg";
  const std::string before = ReadBytes(file);
  ASSERT_FALSE(before.empty());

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
    state.ToursCount = 99;
    SaveStatistics(as_nobody, state, options);
    _exit(loaded ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(file), before);
}

// --- Whatever stands where the key's file goes

enum class Then { kLeftAlone, kKeptAside };

struct EntryCase {
  const char* name;
  void (*put)(const TempRoot& root);
  Then save;
};
[[maybe_unused]] void PrintTo(const EntryCase& row, std::ostream* os) {
  *os << row.name;
}

std::string Garbage() {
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

TEST_P(KeyFileEntryTest, NeitherLoadsNorIsLost) {
  const EntryCase& c = GetParam();
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const std::string victim = RegText("\"ToursPlayed\"=dword:00000009\n");
  WriteBytes(Victim(root), victim);
  fs::create_directories(root.KeyFolder());
  c.put(root);
  const auto status_before = fs::symlink_status(root.KeyFile()).type();
  const std::string bytes_before =
      status_before == fs::file_type::regular ? ReadBytes(root.KeyFile()) : std::string();

  EXPECT_FALSE(Loads(root.Registry()));
  SaveStatistics(root.Registry(), Counters(3), StoredOptions{});

  EXPECT_EQ(ReadBytes(Victim(root)), victim);
  if (c.save == Then::kLeftAlone) {
    EXPECT_EQ(fs::symlink_status(root.KeyFile()).type(), status_before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.Beside(".bad"))));
  } else {
    EXPECT_EQ(fs::symlink_status(root.Beside(".bad")).type(), status_before);
    if (status_before == fs::file_type::regular) {
      EXPECT_EQ(ReadBytes(root.Beside(".bad")), bytes_before);
    }
    EXPECT_EQ(StoredTours(root.KeyFile()), 3U);
    std::int32_t tours = 0;
    EXPECT_TRUE(Loads(root.Registry(), &tours));
    EXPECT_EQ(tours, 2);
  }
  EXPECT_FALSE(fs::exists(root.Root() / "dangling"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyFileEntryTest,
    ::testing::Values(
        EntryCase{"LinkToAValidKey",
                  [](const TempRoot& r) { fs::create_symlink(Victim(r), r.KeyFile()); },
                  Then::kLeftAlone},
        EntryCase{"DanglingLink",
                  [](const TempRoot& r) { fs::create_symlink(r.Root() / "dangling", r.KeyFile()); },
                  Then::kLeftAlone},
        EntryCase{"Garbage", [](const TempRoot& r) { WriteBytes(r.KeyFile(), Garbage()); },
                  Then::kKeptAside},
        EntryCase{"EmptyFile", [](const TempRoot& r) { WriteBytes(r.KeyFile(), ""); },
                  Then::kKeptAside},
        EntryCase{
            "OneByteOverTheCap",
            [](const TempRoot& r) { WriteBytes(r.KeyFile(), PaddedKeyFile(kMaxRegFileSize + 1)); },
            Then::kKeptAside},
        EntryCase{"Pipe",
                  [](const TempRoot& r) { ASSERT_EQ(mkfifo(r.KeyFile().c_str(), 0664), 0); },
                  Then::kKeptAside},
        EntryCase{"Folder", [](const TempRoot& r) { fs::create_directory(r.KeyFile()); },
                  Then::kKeptAside}),
    [](const auto& info) { return std::string(info.param.name); });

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
  SaveStatistics(root.Registry(), Counters(1), StoredOptions{});
  root.PutKeyFile("second garbage");
  SaveStatistics(root.Registry(), Counters(2), StoredOptions{});
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), "first garbage");
  EXPECT_EQ(ReadBytes(root.Beside(".bad.1")), "second garbage");
  EXPECT_EQ(StoredTours(root.KeyFile()), 2U);
}

TEST(FileRegistry, AKeyThatWouldOutgrowTheCapKeepsTheOldFileAside) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const std::string old = PaddedKeyFile(kMaxRegFileSize - 20);
  root.PutKeyFile(old);
  SaveStatistics(root.Registry(), Counters(6), StoredOptions{});
  EXPECT_EQ(ReadBytes(root.Beside(".bad")), old);
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(root.Registry(), &tours));
  EXPECT_EQ(tours, 5);
}

TEST(FileRegistry, LinkInPlaceOfAFolderLevelIsNotFollowed) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  const fs::path elsewhere = root.Root() / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string victim = RegText("\"ToursPlayed\"=dword:00000009\n");
  WriteBytes(elsewhere / "Statistic.reg", victim);
  fs::create_directories(root.KeyFolder().parent_path());
  fs::create_directory_symlink(elsewhere, root.KeyFolder());

  EXPECT_FALSE(Loads(root.Registry()));
  SaveStatistics(root.Registry(), Counters(3), StoredOptions{});
  EXPECT_EQ(ReadBytes(elsewhere / "Statistic.reg"), victim);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_symlink(root.KeyFolder()));
}

TEST(FileRegistry, StrayTemporaryOfADeadWriterIsCleared) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  root.PutKeyFile(RegText("\"ToursPlayed\"=dword:00000009\n"));
  WriteBytes(root.Beside(".new"), "REGEDIT4\n\n[K]\n\"ToursPl");
  SaveStatistics(root.Registry(), Counters(3), StoredOptions{});
  EXPECT_EQ(StoredTours(root.KeyFile()), 3U);
  EXPECT_FALSE(fs::exists(root.Beside(".new")));
}

TEST(FileRegistry, ASecondWriterWaitsForTheFirstToLetGo) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  std::unique_ptr<Key> first = root.Registry().CreateKey(kStatisticKey);
  ASSERT_NE(first, nullptr);
  std::atomic<bool> second_done{false};
  std::thread second([&] {
    FileRegistry other(QString::fromStdString(root.Root().string()));
    std::unique_ptr<Key> key = other.CreateKey(kStatisticKey);
    if (key != nullptr) {
      std::uint32_t seen = 0;
      key->QueryValue(kToursPlayed, seen);
      key->SetValue(kToursPlayed, seen + 1);
      key->Flush();
    }
    second_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(second_done) << "the second writer went ahead while the first held the key";
  first->SetValue(kToursPlayed, 41);
  first->Flush();
  first.reset();
  second.join();
  // The second read what the first wrote: no update was lost.
  EXPECT_EQ(StoredTours(root.KeyFile()), 42U);
}

TEST(FileRegistry, AWriterThatHoldsTheKeyTooLongIsGivenUpOn) {
  TempRoot root;
  ASSERT_TRUE(root.valid());
  SaveStatistics(root.Registry(), Counters(5), StoredOptions{});
  const std::unique_ptr<Key> stuck = root.Registry().CreateKey(kStatisticKey);
  ASSERT_NE(stuck, nullptr);
  FileRegistry impatient(QString::fromStdString(root.Root().string()),
                         std::chrono::milliseconds(50));
  EXPECT_EQ(impatient.CreateKey(kStatisticKey), nullptr);
  SaveStatistics(impatient, Counters(6), StoredOptions{});
  EXPECT_EQ(StoredTours(root.KeyFile()), 5U);
  std::int32_t tours = 0;
  EXPECT_TRUE(Loads(impatient, &tours)) << "reading needs no lock";
  EXPECT_EQ(tours, 4);
}

}  // namespace
}  // namespace zufta::store
