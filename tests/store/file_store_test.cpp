// SPDX-License-Identifier: GPL-3.0-or-later
// The file store's own guarantees: where and how it writes, what it does with whatever stands in
// a shared folder where it reads or writes, its lock, and its errors named by their causes.
#include "file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "reg_text.h"
#include "statistics.h"
#include "store_test_support.h"
#include "system_store.h"

namespace zufta::store {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The section header that every key text in these tests stands under; the doubled backslashes in
// the source become single ones in the text, and the three names below the hive are the three
// folders the store makes below its root.
constexpr std::string_view kSectionLine =
    "[HKEY_LOCAL_MACHINE\\Software\\Tarvik Software\\Zufta\\Statistic]\n";

// Builds a whole key text: the REGEDIT4 header, an empty line, the section line, then `values`
// unchanged, so each value line passed in must bring its own trailing newline.
std::string RegLines(std::string_view values) {
  return "REGEDIT4\n\n" + std::string(kSectionLine) + std::string(values);
}

// A shared store in a root of its own.
struct Root {
  // Declared first, because members are built in order: `root` needs the temporary folder's path
  // and `store` needs `root`.
  TempDir dir;
  fs::path root = dir.Path() / "store";
  // The store is built before the constructor body runs, so it is built while `root` does not
  // exist yet.
  FileStore store{root, kStatisticKey, FileStore::Kind::kShared};

  // Only the root is made; the three folders below it are left for the store's first write to
  // make.
  Root() { fs::create_directory(root); }
  [[nodiscard]] fs::path Folder() const { return root / "Software" / "Tarvik Software" / "Zufta"; }
  [[nodiscard]] fs::path File() const { return Folder() / "Statistic.reg"; }
  [[nodiscard]] fs::path Beside(std::string_view suffix) const {
    return Folder() / ("Statistic.reg" + std::string(suffix));
  }
  // Writes raw bytes at the key's path without the store, making the folders as needed, so a test
  // can put there a text the store did not write.
  void PutFile(std::string_view bytes) const {
    fs::create_directories(Folder());
    WriteBytes(File(), bytes);
  }
};

// The callback returning true asks the store to write what it changed; an empty error code means
// the write went through.
std::error_code SetTours(Store& store, std::uint32_t tours) {
  return store.Update([tours](Values& values) {
    values.SetDword(kToursPlayed, tours);
    return true;
  });
}

// Any read error, a missing key or an unreadable one alike, becomes nullopt, so callers only learn
// whether a tour count could be read.
std::optional<std::uint32_t> ReadTours(Store& store) {
  Values values;
  if (store.Read(values)) {
    return std::nullopt;
  }
  return values.Dword(kToursPlayed);
}

// lstat reports a link itself rather than what it leads to; masking with 07777 drops the type bits
// but keeps setgid, so 02775 can be told from 0775.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Like ModeOf, the group of the entry itself, never of a link's target; on a failed lstat the
// zeroed struct gives 0.
gid_t GroupOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_gid;
}

// A valid key text of exactly `size` bytes, filled up with comment lines.
std::string PaddedKey(std::size_t size) {
  // Pads with lines of at most 100 bytes: a line of n > 1 bytes is ';', n-2 'x' and '\n', and a
  // last single byte is a bare '\n'. With 97 bytes left, one line of ';' + 95 'x' + '\n' ends
  // exactly on `size`; a `size` below the starting text leaves the text longer than asked.
  std::string text = RegLines("\"ToursPlayed\"=dword:00000005\n");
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

// Runs `body` in a child process and gives its exit code, -1 when it did not exit by itself within
// a generous time. The child never returns into the test.
int InChild(const std::function<int()>& body) {
  // A failed fork is reported as -1, the same as a child that did not end.
  const pid_t child = fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    // The code the child exits with when `body` throws; the empty catch keeps any exception from
    // unwinding into the copied test inside the child.
    int code = 120;
    try {
      code = body();
    } catch (...) {
    }
    // _exit skips atexit handlers, static destructors and stdio flushing, so the child neither
    // runs the test framework's teardown nor writes the parent's buffered output a second time.
    _exit(code);
  }
  int status = 0;
  // Polls with WNOHANG every 5 ms instead of a blocking wait, so that a child hung on a pipe or a
  // lock can be killed once the minute is up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Reaps the killed child so that no zombie is left.
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal has no exit code and also counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- Where and how the key is written

TEST(FileStore, AFirstWriteMakesGroupSharedFoldersAndTheExportText) {
  Root r;
  const bool root_user = geteuid() == 0;
  // Only root may hand a folder to a group it is not in, so the group is only set up when the test
  // runs as root.
  constexpr gid_t kGroup = 4242;  // a group of the machine's, as "games" is
  if (root_user) {
    // A uid of -1 leaves the owner as it is; the setgid bit in 02775 is what new entries below
    // inherit their group from.
    ASSERT_EQ(chown(r.root.c_str(), static_cast<uid_t>(-1), kGroup), 0);
    ASSERT_EQ(chmod(r.root.c_str(), 02775), 0);
  }
  // With 077 every group bit would be lost, so 02775 and 0664 can only come from modes the store
  // sets itself; the umask goes back before the ASSERT, which would return early.
  const mode_t old_umask = umask(077);  // the modes must not depend on the player's umask
  const std::error_code error = r.store.Update([](Values& values) {
    values.SetDword(kToursPlayed, 5);
    values.SetDword(kYourWins, 0xABCDEF01U);
    values.SetBytes(kFoldIntent, {1, 2});
    return true;
  });
  umask(old_umask);
  ASSERT_FALSE(error) << error.message();

  EXPECT_EQ(r.store.FilePath(), r.File().string());
  // Values come in the order they were set; dwords are eight lower-case hex digits and bytes are
  // comma-separated hex pairs.
  EXPECT_EQ(ReadBytes(r.File()), RegLines("\"ToursPlayed\"=dword:00000005\n"
                                          "\"YourWins\"=dword:abcdef01\n"
                                          "\"Fold\"=hex:01,02\n"));
  const fs::path folders[] = {r.root / "Software", r.root / "Software" / "Tarvik Software",
                              r.Folder()};
  for (const fs::path& folder : folders) {
    EXPECT_EQ(ModeOf(folder), 02775U) << folder;
  }
  EXPECT_EQ(ModeOf(r.File()), 0664U);
  EXPECT_EQ(ModeOf(r.Beside(".lock")), 0660U);
  // Exactly two entries, so no temporary file is left after a write that went through.
  EXPECT_EQ(std::distance(fs::directory_iterator(r.Folder()), fs::directory_iterator()), 2)
      << "only the file and its lock";
  if (root_user) {
    // The root's group is handed on to all below it, so that its members may write there.
    for (const fs::path& path : {folders[0], folders[1], folders[2], r.File(), r.Beside(".lock")}) {
      EXPECT_EQ(GroupOf(path), kGroup) << path;
    }
  }
}

// A private store puts its key directly in its root, with no registry folders, and makes the
// missing parents too (`data` here).
TEST(FileStore, APlayersOwnKeyIsPrivateAndItsFolderMadeWhenMissing) {
  TempDir dir;
  const fs::path own_root = dir.Path() / "data" / "zufta";
  FileStore own(own_root, kStatisticKey, FileStore::Kind::kOwn);
  // A umask of 0 would let any group or other bits through, so 0700 and 0600 show the store clears
  // them itself.
  const mode_t old_umask = umask(0);
  const std::error_code error = SetTours(own, 3);
  umask(old_umask);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(own.FilePath(), (own_root / "Statistic.reg").string());
  EXPECT_EQ(ModeOf(own_root), 0700U);
  EXPECT_EQ(ModeOf(own_root / "Statistic.reg"), 0600U);
  EXPECT_EQ(ModeOf(own_root / "Statistic.reg.lock"), 0600U);
  EXPECT_EQ(ReadTours(own), 3U);
}

// Unchanged lines, comments, non-ASCII strings, continued hex lines, the default value and other
// sections must come back byte for byte.
TEST(FileStore, ValuesItDoesNotChangeGoBackAsTheyWere) {
  Root r;
  const std::string foreign =
      "; a note\n"
      "\"Player\"=\"Вельдар\"\n"
      "\"Blob\"=hex(3):00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
      "  15,16\n"
      "@=dword:00000001\n";
  const std::string subkey = "\n[HKEY_LOCAL_MACHINE\\Software\\X\\Sub]\n\"Inner\"=dword:00000002\n";
  // The changed value's line ends in CRLF here but comes back ending in a plain LF, and a new
  // value goes at the end of its own section, before the following subkey.
  r.PutFile(RegLines("\"ToursPlayed\"=dword:00000009\r\n" + foreign + subkey));
  ASSERT_FALSE(r.store.Update([](Values& values) {
    values.SetDword(kToursPlayed, 3);
    values.SetDword(kShowHints, 1);
    return true;
  }));
  EXPECT_EQ(ReadBytes(r.File()), RegLines("\"ToursPlayed\"=dword:00000003\n" + foreign +
                                          "\"Show Hints\"=dword:00000001\n" + subkey));
}

// A missing key reads as ENOENT whether or not its folders exist, and removing it is no error.
TEST(FileStore, NoKeyReadsAsMissingAndNothingToWriteMakesNoFile) {
  Root r;
  Values values;
  EXPECT_EQ(r.store.Read(values), std::errc::no_such_file_or_directory) << "no folders";
  EXPECT_FALSE(r.store.Remove());
  bool existed = true;
  // A callback that returns false asks for no write, so no file may appear even though the key did
  // not exist.
  ASSERT_FALSE(r.store.Update([&existed](Values& v) {
    existed = v.exists;
    return false;
  }));
  EXPECT_FALSE(existed);
  EXPECT_FALSE(fs::exists(r.File()));
  EXPECT_EQ(r.store.Read(values), std::errc::no_such_file_or_directory) << "folders, no file";

  ASSERT_FALSE(SetTours(r.store, 5));
  ASSERT_FALSE(r.store.Update([&existed](Values& v) {
    existed = v.exists;
    return false;
  }));
  EXPECT_TRUE(existed);
  // Removal deletes only the file; the folders stay.
  EXPECT_FALSE(r.store.Remove());
  EXPECT_FALSE(fs::exists(r.File()));
  EXPECT_TRUE(fs::is_directory(r.Folder())) << "the folders stay for the next writer";
  EXPECT_EQ(r.store.Read(values), std::errc::no_such_file_or_directory);
}

// A text of exactly kMaxRegTextSize bytes still reads, and one more value line would take it over
// the cap, so the write is refused and the file stays as it was.
TEST(FileStore, AKeyOfExactlyTheCapIsReadAndOneThatWouldOutgrowItIsNotWritten) {
  Root r;
  const std::string full = PaddedKey(kMaxRegTextSize);
  r.PutFile(full);
  EXPECT_EQ(ReadTours(r.store), 5U);
  const std::error_code error = r.store.Update([](Values& values) {
    values.SetDword(kYourWins, 1);
    return true;
  });
  EXPECT_EQ(error, std::errc::file_too_large) << "the next read would refuse it";
  EXPECT_EQ(ReadBytes(r.File()), full);
}

// --- Whatever stands in the way in the shared folder is moved aside, never followed

enum class Plant { kLinkToKey, kDanglingLink, kGarbage, kEmpty, kOverCap, kPipe, kFolder, kFile };
// What already stands at the name with `.bad` appended when the test begins.
enum class Older { kNone, kFile, kFolder };

struct PlantCase {
  // Also the test's name suffix and what PrintTo shows.
  const char* name;
  const char* at;  // below the root
  Plant plant;
  Older older;     // what an older NAME.bad is
  std::errc read;  // what a read says before the write; {}: it reads the key
};
// Found by argument lookup, so failure messages name the row instead of dumping its bytes; unused
// otherwise, hence the attribute.
[[maybe_unused]] void PrintTo(const PlantCase& row, std::ostream* os) {
  *os << row.name;
}

// Paths relative to the store root, with `/` as the separator.
constexpr const char* kFileAt = "Software/Tarvik Software/Zufta/Statistic.reg";
constexpr const char* kLockAt = "Software/Tarvik Software/Zufta/Statistic.reg.lock";
constexpr const char* kNewAt = "Software/Tarvik Software/Zufta/Statistic.reg.new";
// A value-initialized errc is 0: the read is expected to go through and show the earlier tour
// count.
constexpr std::errc kReads{};
// What a read reports when the key file itself is a link, whether or not the link leads anywhere.
constexpr std::errc kLoop = std::errc::too_many_symbolic_link_levels;

class PlantedTest : public ::testing::TestWithParam<PlantCase> {};

// Lists a folder, all levels, with each file's bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    listing[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "";
  }
  return listing;
}

TEST_P(PlantedTest, IsMovedAsideAndTheWriteGoesThrough) {
  const PlantCase& c = GetParam();
  Root r;
  // The first write makes every folder and file, so each row has something real at `at` to
  // replace.
  ASSERT_FALSE(SetTours(r.store, 5));
  // Outside the store, for a link to lead to: keys that must never be read or written through it.
  const std::string victim = RegLines("\"ToursPlayed\"=dword:00000009\n");
  const fs::path elsewhere = r.dir.Path() / "elsewhere";
  // A key waits at each depth a folder link could lead to: a link at the key's own folder reaches
  // elsewhere/Statistic.reg, one at Software reaches the deepest copy.
  fs::create_directories(elsewhere / "Tarvik Software" / "Zufta");
  WriteBytes(elsewhere / "Statistic.reg", victim);
  WriteBytes(elsewhere / "Zufta" / "Statistic.reg", victim);
  WriteBytes(elsewhere / "Tarvik Software" / "Zufta" / "Statistic.reg", victim);
  const auto elsewhere_before = Listing(elsewhere);

  const fs::path where = r.root / c.at;
  // The name the store is expected to move the planted thing to.
  const fs::path aside = where.string() + ".bad";
  if (c.older == Older::kFile) {
    WriteBytes(aside, "older");
  } else if (c.older == Older::kFolder) {
    fs::create_directory(aside);
    WriteBytes(aside / "inside", "older");
  }
  // Checked before remove_all, so a bad row can never delete anything outside the store root.
  ASSERT_TRUE(where.string().starts_with(r.root.string()));
  // Clears what the first write made at that spot, for a folder the whole tree below it, key
  // included.
  fs::remove_all(where);
  std::string planted_bytes;
  switch (c.plant) {
    case Plant::kLinkToKey:
      // A link standing for the key or its lock leads to a key file; one standing for a folder
      // leads to the `elsewhere` folder.
      fs::create_symlink(
          where.filename() == "Statistic.reg" || where.filename() == "Statistic.reg.lock"
              ? elsewhere / "Statistic.reg"
              : elsewhere,
          where);
      break;
    case Plant::kDanglingLink:
      fs::create_symlink(r.dir.Path() / "nowhere", where);
      break;
    case Plant::kGarbage: {
      // A fixed seed gives the same bytes on each run.
      std::mt19937 random(20240613);
      planted_bytes.resize(3000);
      for (char& byte : planted_bytes) {
        byte = static_cast<char>(random());
      }
      WriteBytes(where, planted_bytes);
      break;
    }
    case Plant::kEmpty:
      WriteBytes(where, "");
      break;
    case Plant::kOverCap:
      planted_bytes = PaddedKey(kMaxRegTextSize + 1);
      WriteBytes(where, planted_bytes);
      break;
    case Plant::kPipe:
      // Opening a pipe to read blocks until something opens it to write, so a store that opened it
      // plainly would hang here.
      ASSERT_EQ(mkfifo(where.c_str(), 0664), 0);
      break;
    case Plant::kFolder:
      fs::create_directory(where);
      WriteBytes(where / "inside", "x");
      break;
    case Plant::kFile:
      planted_bytes = "not a folder";
      WriteBytes(where, planted_bytes);
      break;
  }
  // symlink_status, so that a planted link is recorded as a link and not as what it leads to.
  const fs::file_type planted = fs::symlink_status(where).type();

  // Neither a read nor a write blocks on a pipe or follows a link; a test that hangs here fails.
  Values values;
  const std::error_code read = r.store.Read(values);
  if (c.read == kReads) {
    EXPECT_FALSE(read) << read.message();
    EXPECT_EQ(values.Dword(kToursPlayed), 5U);
  } else {
    // Compared with make_error_code, so the error must also be of the generic category.
    EXPECT_EQ(read, std::make_error_code(c.read)) << read.message();
  }

  // In every row the write must go through despite what was planted.
  const std::error_code written = SetTours(r.store, 6);
  ASSERT_FALSE(written) << written.message();
  EXPECT_EQ(ReadTours(r.store), 6U);
  // KeptAside gives only the file name of what was moved, not its full path.
  EXPECT_EQ(r.store.KeptAside(), aside.filename().string());
  // The planted thing is moved as it is: a link stays a link, a pipe a pipe, a folder keeps its
  // contents.
  EXPECT_EQ(fs::symlink_status(aside).type(), planted) << "kept where one can look at it";
  if (planted == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(aside), planted_bytes);
  }
  if (c.older == Older::kFolder) {
    // An older one that could not be replaced went under a name of its own.
    EXPECT_EQ(ReadBytes(aside.string() + ".1/inside"), "older");
  }
  // The keys outside the store must be unchanged in bytes, and no entry may have been added or
  // removed there.
  EXPECT_EQ(Listing(elsewhere), elsewhere_before) << "something was written through a link";
  // A dangling link's target must not have been made by a write through it.
  EXPECT_FALSE(fs::exists(r.dir.Path() / "nowhere"));
}

// Links at the key read as ELOOP, bad bytes as EILSEQ, over-cap text as EFBIG, a pipe or folder as
// EINVAL, a bad folder on the way as ENOTDIR; things planted at the lock or the temporary name do
// not hinder a read.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlantedTest,
    ::testing::Values(
        PlantCase{"FileIsALinkToAKey", kFileAt, Plant::kLinkToKey, Older::kNone, kLoop},
        PlantCase{"FileIsADanglingLink", kFileAt, Plant::kDanglingLink, Older::kNone, kLoop},
        PlantCase{"FileIsGarbage", kFileAt, Plant::kGarbage, Older::kNone,
                  std::errc::illegal_byte_sequence},
        PlantCase{"FileIsEmpty", kFileAt, Plant::kEmpty, Older::kNone,
                  std::errc::illegal_byte_sequence},
        PlantCase{"FileIsOneByteOverTheCap", kFileAt, Plant::kOverCap, Older::kNone,
                  std::errc::file_too_large},
        PlantCase{"FileIsAPipe", kFileAt, Plant::kPipe, Older::kNone, std::errc::invalid_argument},
        PlantCase{"FileIsAFolder", kFileAt, Plant::kFolder, Older::kNone,
                  std::errc::invalid_argument},
        PlantCase{"GarbageReplacesAnOlderBadFile", kFileAt, Plant::kGarbage, Older::kFile,
                  std::errc::illegal_byte_sequence},
        PlantCase{"FolderBesideAnOlderBadFile", kFileAt, Plant::kFolder, Older::kFile,
                  std::errc::invalid_argument},
        PlantCase{"GarbageBesideAnOlderBadFolder", kFileAt, Plant::kGarbage, Older::kFolder,
                  std::errc::illegal_byte_sequence},
        PlantCase{"LockIsALinkToAKey", kLockAt, Plant::kLinkToKey, Older::kNone, kReads},
        PlantCase{"LockIsADanglingLink", kLockAt, Plant::kDanglingLink, Older::kNone, kReads},
        PlantCase{"LockIsAPipe", kLockAt, Plant::kPipe, Older::kNone, kReads},
        PlantCase{"LockIsAFolder", kLockAt, Plant::kFolder, Older::kNone, kReads},
        PlantCase{"TemporaryIsAFolder", kNewAt, Plant::kFolder, Older::kNone, kReads},
        PlantCase{"KeysFolderIsALink", "Software/Tarvik Software/Zufta", Plant::kLinkToKey,
                  Older::kNone, std::errc::not_a_directory},
        PlantCase{"KeysFolderIsAFile", "Software/Tarvik Software/Zufta", Plant::kFile, Older::kNone,
                  std::errc::not_a_directory},
        PlantCase{"TopFolderIsALink", "Software", Plant::kLinkToKey, Older::kNone,
                  std::errc::not_a_directory}),
    [](const auto& info) { return std::string(info.param.name); });

// A half-written text at the temporary name is replaced and gone afterwards; a link put there is
// neither followed nor left behind.
TEST(FileStore, WhatADeadWriterLeftAtTheTemporaryNameStopsNoWrite) {
  Root r;
  ASSERT_FALSE(SetTours(r.store, 5));
  WriteBytes(r.Beside(".new"), "REGEDIT4\n\n[K]\n\"ToursPl");
  ASSERT_FALSE(SetTours(r.store, 6));
  EXPECT_EQ(ReadTours(r.store), 6U);
  EXPECT_FALSE(fs::exists(r.Beside(".new")));

  const fs::path victim = r.dir.Path() / "victim";
  WriteBytes(victim, "keep me");
  fs::create_symlink(victim, r.Beside(".new"));
  ASSERT_FALSE(SetTours(r.store, 7));
  EXPECT_EQ(ReadTours(r.store), 7U);
  EXPECT_EQ(ReadBytes(victim), "keep me");
  // symlink_status so that even a dangling link at `.new` would count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(r.Beside(".new"))));
}

// --- The lock

// Another process that holds the key's lock until it is killed, as a copy of the game stopped in
// the middle of a write.
class LockHolder {
 public:
  // The pipe lets the parent wait until the child has taken the lock or failed to, so the test
  // never runs while the lock is still free.
  explicit LockHolder(const fs::path& lock) {
    if (pipe(ready_) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      // Opening the lock file to read is enough for flock to take an exclusive lock on it.
      const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
      const char got = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!write(ready_[1], &got, 1);
      for (;;) {
        // The child only waits for signals and never returns, so the lock is held until SIGKILL.
        pause();
      }
    }
    // With the parent's copy of the write end closed, the read gets end-of-file instead of hanging
    // if the child dies before writing.
    close(ready_[1]);
    char got = 'n';
    // A failed pipe or fork leaves `locked_` false and `pid_` not positive, so Kill then does
    // nothing.
    locked_ = pid_ > 0 && read(ready_[0], &got, 1) == 1 && got == 'y';
    close(ready_[0]);
  }
  ~LockHolder() { Kill(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  [[nodiscard]] bool Locked() const { return locked_; }
  // Resetting `pid_` to 0 lets Kill run again, from the destructor, without touching another
  // process.
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

 private:
  int ready_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool locked_ = false;
};

TEST(FileStore, ALockHeldElsewhereStopsWritesAfterTheWaitButNoReads) {
  Root r;
  ASSERT_FALSE(SetTours(r.store, 5));
  LockHolder holder(r.Beside(".lock"));
  ASSERT_TRUE(holder.Locked());

  const std::error_code error = SetTours(r.store, 6);
  // The write waits for the lock for a while and then gives up with ETIMEDOUT, which FailureOf
  // names kLockHeld.
  EXPECT_EQ(error, std::errc::timed_out) << error.message();
  EXPECT_EQ(FailureOf(error), Failure::kLockHeld);
  EXPECT_EQ(r.store.Remove(), std::errc::timed_out) << "removal is a write";
  EXPECT_EQ(ReadTours(r.store), 5U) << "reading needs no lock";

  // The system lets the lock of a process go when it dies.
  holder.Kill();
  ASSERT_FALSE(SetTours(r.store, 7));
  EXPECT_EQ(ReadTours(r.store), 7U);
  EXPECT_FALSE(r.store.Remove());
  EXPECT_FALSE(fs::exists(r.File()));
}

// --- Why a write failed, named by its cause

// Codes of the attempts besides an errno value.
constexpr int kCannot = 190;      // this machine cannot set the stage
constexpr int kChanged = 191;     // the key changed all the same
constexpr int kUnreadable = 192;  // the key could no longer be read
constexpr int kWrongKind = 193;   // an error not of the system's numbers

// The errno value of a failed write, or one of the codes above.
int Code(const std::error_code& error) {
  // An error of another category becomes kWrongKind, so that its value is never taken for an
  // errno.
  return error.category() == std::generic_category() ? error.value() : kWrongKind;
}

// After a first write of 5, a write of 6 that must fail: its code.
int SecondWriteFails(Store& store) {
  // The write must fail and leave the key still reading 5: a write that went through gives code 0
  // and then 6 tours, so kChanged.
  const int code = Code(SetTours(store, 6));
  const std::optional<std::uint32_t> tours = ReadTours(store);
  return !tours ? kUnreadable : *tours != 5 ? kChanged : code;
}

// A file system of its own, in a mount namespace of a child process: false where this user may
// not make one.
bool MountTmpfs(const fs::path& at, const char* options) {
  // unshare gives this process its own mount namespace, so it must run in a child; making /
  // recursively private keeps the tmpfs from showing up in the parent's namespace. Without the
  // right to do so the first call fails.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("zufta-test", at.c_str(), "tmpfs", 0, options) == 0;
}

struct FailureCase {
  const char* name;
  // Returns an errno from the failed write or one of the codes above.
  int (*attempt)(const fs::path& dir);
  std::errc error;
  Failure failure;
};
[[maybe_unused]] void PrintTo(const FailureCase& row, std::ostream* os) {
  *os << row.name;
}

int NoRights(const fs::path& dir) {
  // The other user in the child must be able to pass through the temporary folder to reach the
  // store.
  fs::permissions(dir, fs::perms(0755));
  const fs::path root = dir / "store";
  fs::create_directory(root);
  FileStore store(root, kStatisticKey, FileStore::Kind::kShared);
  if (SetTours(store, 5)) {
    return kCannot;
  }
  const fs::path folder = root / "Software" / "Tarvik Software" / "Zufta";
  const int code = InChild([&] {
    // A player in none of the store's groups: nobody; or, for a test run by a player, a folder
    // made read-only to its owner.
    if (geteuid() == 0 ? setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0
                       : chmod(folder.c_str(), 0555) != 0) {
      return kCannot;
    }
    FileStore as_other(root, kStatisticKey, FileStore::Kind::kShared);
    return SecondWriteFails(as_other);
  });
  // Gives the folder back its write bits so that the temporary folder can be removed; the chmod in
  // the child touched the same folder.
  fs::permissions(folder, fs::perms(02775));
  return code;
}

// Sets or clears a file's immutable flag; false where the file system or the user cannot.
bool SetImmutable(const fs::path& file, bool on) {
  // Setting or clearing the flag needs the right privilege and a file system that supports it;
  // either lack makes this return false.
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

// The store is rooted at `dir` itself; the immutable flag stays on only during the second write
// and is cleared again so the file can be removed.
int Protected(const fs::path& dir) {
  FileStore store(dir, kStatisticKey, FileStore::Kind::kShared);
  const fs::path file = store.FilePath();
  if (SetTours(store, 5) || !SetImmutable(file, true)) {
    return kCannot;
  }
  const int code = SecondWriteFails(store);
  SetImmutable(file, false);
  return code;
}

// The first write goes to a writable tmpfs, which is then remounted read-only before the second
// one.
int ReadOnly(const fs::path& dir) {
  fs::create_directory(dir / "mount");
  return InChild([&] {
    if (!MountTmpfs(dir / "mount", "size=1m")) {
      return kCannot;
    }
    FileStore store(dir / "mount", kStatisticKey, FileStore::Kind::kShared);
    if (SetTours(store, 5) ||
        mount(nullptr, (dir / "mount").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return kCannot;
    }
    return SecondWriteFails(store);
  });
}

// A 64 KiB tmpfs that the filler then fills up, so the second write has no room.
int DiskFull(const fs::path& dir) {
  fs::create_directory(dir / "mount");
  return InChild([&] {
    if (!MountTmpfs(dir / "mount", "size=64k")) {
      return kCannot;
    }
    FileStore store(dir / "mount", kStatisticKey, FileStore::Kind::kShared);
    if (SetTours(store, 5)) {
      return kCannot;
    }
    // What space is left, taken by another file.
    const int fd = open((dir / "mount" / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'x');
    // Writes 4 KiB blocks until write returns 0 or -1, that is until the tmpfs has no room left.
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    return SecondWriteFails(store);
  });
}

// The root lies below a regular file, so the write meets ENOTDIR, and the file it passes through
// must keep its single byte.
int RootInsideAFile(const fs::path& dir) {
  WriteBytes(dir / "file", "x");
  FileStore store(dir / "file" / "root", kStatisticKey, FileStore::Kind::kShared);
  const int code = Code(SetTours(store, 5));
  return ReadBytes(dir / "file") == "x" ? code : kChanged;
}

int MissingRoot(const fs::path& dir) {
  // The machine-wide root is the machine's own, made by its installation, never by the game.
  FileStore store(dir / "missing", kStatisticKey, FileStore::Kind::kShared);
  // The write must fail with ENOENT and leave the missing root still missing.
  const int code = Code(SetTours(store, 5));
  return fs::exists(dir / "missing") ? kChanged : code;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, IsNamedByItsCauseAndChangesNothing) {
  const FailureCase& c = GetParam();
  TempDir dir;
  const int code = c.attempt(dir.Path());
  // A row whose stage could not be set is skipped, not failed.
  if (code == kCannot) {
    GTEST_SKIP() << "this machine or user cannot set the stage for it";
  }
  ASSERT_NE(code, kChanged) << "the failed write changed the key";
  ASSERT_NE(code, kUnreadable) << "the failed write left a key that cannot be read";
  ASSERT_NE(code, -1) << "the child process did not end by itself";
  // Only errno values get this far; kWrongKind too, which then fails the comparison below.
  const std::error_code error(code, std::generic_category());
  EXPECT_EQ(error, std::make_error_code(c.error)) << error.message();
  EXPECT_EQ(FailureOf(error), c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureTest,
    ::testing::Values(FailureCase{"NoRightsToTheFolder", NoRights, std::errc::permission_denied,
                                  Failure::kNoRights},
                      FailureCase{"ImmutableFile", Protected, std::errc::operation_not_permitted,
                                  Failure::kProtected},
                      FailureCase{"ReadOnlyFileSystem", ReadOnly, std::errc::read_only_file_system,
                                  Failure::kReadOnly},
                      FailureCase{"DiskFull", DiskFull, std::errc::no_space_on_device,
                                  Failure::kDiskFull},
                      FailureCase{"RootInsideAFile", RootInsideAFile, std::errc::not_a_directory,
                                  Failure::kOther},
                      FailureCase{"MissingRoot", MissingRoot, std::errc::no_such_file_or_directory,
                                  Failure::kOther}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Where the system keeps the statistics

struct PlaceCase {
  const char* name;
  const char* xdg_data_home;  // nullptr: unset
  const char* own;            // the player's folder, below HOME when relative
};
[[maybe_unused]] void PrintTo(const PlaceCase& row, std::ostream* os) {
  *os << row.name;
}

class SystemStorePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SystemStorePlaceTest, PutsThePlayersKeyAndJournalInTheirFolder) {
  const PlaceCase& c = GetParam();
  // Copies are taken because setenv may overwrite the strings getenv returned; both variables are
  // restored before any ASSERT could leave the test early.
  const std::string saved_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const std::string saved_xdg = saved_data != nullptr ? saved_data : "";
  setenv("HOME", "/home/player", 1);
  if (c.xdg_data_home != nullptr) {
    setenv("XDG_DATA_HOME", c.xdg_data_home, 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  const SystemStore store = OpenSystemStore();
  setenv("HOME", saved_home.c_str(), 1);
  if (saved_data != nullptr) {
    setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }

  // A relative `own` is taken below the HOME this test sets.
  const fs::path own = c.own[0] == '/' ? fs::path(c.own) : fs::path("/home/player") / c.own;
  const auto* machine = dynamic_cast<FileStore*>(store.machine.get());
  const auto* own_store = dynamic_cast<FileStore*>(store.own.get());
  ASSERT_NE(machine, nullptr);
  ASSERT_NE(own_store, nullptr);
  // The machine-wide key always lies below the build's ZUFTA_STORE_ROOT, whatever HOME or
  // XDG_DATA_HOME say.
  EXPECT_EQ(machine->FilePath(),
            std::string(ZUFTA_STORE_ROOT) + "/Software/Tarvik Software/Zufta/Statistic.reg");
  EXPECT_EQ(own_store->FilePath(), (own / "Statistic.reg").string());
  EXPECT_EQ(store.journal, own / "Journal.txt");
}

// An unset, empty or relative XDG_DATA_HOME all fall back to HOME/.local/share; only an absolute
// one is used.
INSTANTIATE_TEST_SUITE_P(
    Rows, SystemStorePlaceTest,
    ::testing::Values(PlaceCase{"DataHomeUnset", nullptr, ".local/share/zufta"},
                      PlaceCase{"DataHomeSet", "/data/of/player", "/data/of/player/zufta"},
                      PlaceCase{"DataHomeEmpty", "", ".local/share/zufta"},
                      PlaceCase{"DataHomeRelativeIsIgnored", "data", ".local/share/zufta"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder passed in is used as it is, spaces included, for both the player's key and the journal.
TEST(SystemStore, AFolderGivenHoldsThePlayersKeyAndJournal) {
  const SystemStore store = OpenSystemStore("/tmp/a player");
  const auto* own = dynamic_cast<FileStore*>(store.own.get());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->FilePath(), "/tmp/a player/Statistic.reg");
  EXPECT_EQ(store.journal, fs::path("/tmp/a player/Journal.txt"));
}

}  // namespace
}  // namespace zufta::store
