// Where `vplay --wav OUT` writes, as a table of targets: each ends up holding exactly the WAV
// a new file gets (a stream's header sized from the scan), keeps its kind, mode and links, and
// the input and failures leave everything as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "process.h"
#include "test_files.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;

constexpr uid_t kNobody = 65534;

struct stat status_of(const fs::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

void write_text(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

class WavTargets : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Two formats, so the conversion is part of what every target receives.
    input_ = dir_ / "in.voc";
    ASSERT_TRUE(VocBuilder()
                    .sound(156, 0, Bytes(3000, 0x90))
                    .sound_new(22050, 8, 2, 0, Bytes(4000, 0x70))
                    .save(input_.string()));
    ASSERT_EQ(run({"--wav", (dir_ / "reference.wav").string(), input_.string()}).exit_status, 0);
    reference_ = read_file(dir_ / "reference.wav");
    ASSERT_GT(reference_.size(), 44u);
    const mode_t mask = umask(0);
    umask(mask);
    new_file_mode_ = 0666 & ~mask;
  }

  Outcome run(std::vector<std::string> args, ProcessSetup setup = {}) {
    args.insert(args.begin(), VPLAY_PATH);
    return Process(dir_, args, setup).wait();
  }

  void expect_no_temporary_files(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().filename().string().rfind(".vplay-", 0), 0u) << entry.path();
    }
  }

  fs::path input_;
  std::string reference_;
  mode_t new_file_mode_ = 0;
};

TEST_F(WavTargets, EachTargetGetsTheWavAndKeepsWhatItIs) {
  struct Row {
    std::string name;
    std::function<fs::path()> make;  // prepares the target; returns the OUT argument
    std::function<void(const Outcome&)> check;
  };
  const fs::path old_file = dir_ / "old.wav";
  const std::vector<Row> rows = {
      {"new_name", [&] { return dir_ / "new.wav"; },
       [&](const Outcome&) {
         EXPECT_EQ(read_file(dir_ / "new.wav"), reference_);
         EXPECT_EQ(status_of(dir_ / "new.wav").st_mode & 07777, new_file_mode_);
       }},
      {"existing_0600_file",
       [&] {
         write_text(old_file, "old data", 0600);
         return old_file;
       },
       [&](const Outcome&) {
         EXPECT_EQ(read_file(old_file), reference_);
         EXPECT_EQ(status_of(old_file).st_mode & 07777, 0600u);
       }},
      {"symbolic_link",
       [&] {
         write_text(dir_ / "target.wav", "old", 0640);
         fs::create_symlink("target.wav", dir_ / "link.wav");
         return dir_ / "link.wav";
       },
       [&](const Outcome&) {
         EXPECT_EQ(fs::read_symlink(dir_ / "link.wav"), "target.wav");
         EXPECT_EQ(read_file(dir_ / "target.wav"), reference_);
         EXPECT_EQ(status_of(dir_ / "target.wav").st_mode & 07777, 0640u);
       }},
      {"dangling_symbolic_link",
       [&] {
         fs::create_symlink("made.wav", dir_ / "dangling.wav");
         return dir_ / "dangling.wav";
       },
       [&](const Outcome&) {
         EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.wav"));
         EXPECT_EQ(read_file(dir_ / "made.wav"), reference_);
       }},
      {"hard_link",
       [&] {
         write_text(dir_ / "first.wav", "old", 0644);
         fs::create_hard_link(dir_ / "first.wav", dir_ / "second.wav");
         return dir_ / "first.wav";
       },
       [&](const Outcome&) {
         EXPECT_EQ(read_file(dir_ / "second.wav"), reference_);
         EXPECT_EQ(status_of(dir_ / "first.wav").st_ino, status_of(dir_ / "second.wav").st_ino);
       }},
      {"name_of_255_bytes", [&] { return dir_ / (std::string(251, 'n') + ".wav"); },
       [&](const Outcome&) {
         EXPECT_EQ(read_file(dir_ / (std::string(251, 'n') + ".wav")), reference_);
       }},
      {"standard_output", [&] { return fs::path("-"); },
       [&](const Outcome& outcome) { EXPECT_TRUE(outcome.out == reference_); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path out = row.make();
    const Outcome outcome = run({"--wav", out.string(), input_.string()});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    row.check(outcome);
    expect_no_temporary_files(dir_);
  }
}

TEST_F(WavTargets, FifoIsStreamedToItsReader) {
  const fs::path fifo = dir_ / "pipe.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read_file(fifo); });
  const Outcome outcome = run({"--wav", fifo.string(), input_.string()});
  reader.join();
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(received == reference_) << received.size() << " bytes";
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
}

TEST_F(WavTargets, DeviceNodeStaysADevice) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  const fs::path null = dir_ / "null";
  ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  const Outcome outcome = run({"--wav", null.string(), input_.string()});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(S_ISCHR(status_of(null).st_mode));
  expect_no_temporary_files(dir_);
}

TEST_F(WavTargets, TheInputIsNeverOverwritten) {
  const std::string before = read_file(input_);
  fs::create_hard_link(input_, dir_ / "same.voc");
  fs::create_symlink("in.voc", dir_ / "alias.voc");
  for (const fs::path& out : {input_, dir_ / "same.voc", dir_ / "alias.voc"}) {
    SCOPED_TRACE(out);
    const Outcome outcome = run({"--wav", out.string(), input_.string()});
    EXPECT_EQ(outcome.exit_status, 4);
    EXPECT_EQ(outcome.err, "vplay: " + out.string() + ": is the input file\n");
    EXPECT_EQ(read_file(input_), before);
  }
  // Standard output appended to the input (">>" leaves it whole until vplay writes).
  const std::string appended = std::string(VPLAY_PATH) + " --wav - '" + input_.string() + "' >>'" +
                               input_.string() + "' 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(appended.c_str())), 4);
  EXPECT_EQ(read_file(input_), before);
  expect_no_temporary_files(dir_);
}

TEST_F(WavTargets, FailuresLeaveTheOldFileWhole) {
  write_text(dir_ / "old.wav", "old data", 0600);
  const fs::path silent = dir_ / "silent.voc";
  ASSERT_TRUE(VocBuilder().text("no sound here").save(silent.string()));
  Outcome outcome = run({"--wav", (dir_ / "old.wav").string(), silent.string()});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, "vplay: " + silent.string() + ": no sound data\n");
  EXPECT_EQ(read_file(dir_ / "old.wav"), "old data");
  outcome = run({"--wav", (dir_ / "missing" / "out.wav").string(), input_.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err,
            "vplay: " + (dir_ / "missing" / "out.wav").string() + ": No such file or directory\n");
  outcome = run({"--wav", dir_.string(), input_.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + dir_.string() + ": Is a directory\n");
  expect_no_temporary_files(dir_);
}

TEST_F(WavTargets, UnwritableDirectory) {
  // Run as an ordinary user, for whom the directory's mode counts.
  ProcessSetup setup;
  if (geteuid() == 0) {
    setup.user = kNobody;
  }
  const fs::path locked = dir_ / "locked";
  const fs::path scratch = dir_ / "scratch";
  fs::create_directory(locked);
  fs::create_directory(scratch);
  write_text(locked / "open.wav", "old", 0666);
  chmod(dir_.c_str(), 0755);
  chmod(locked.c_str(), 0555);
  chmod(scratch.c_str(), 0777);
  setup.env["TMPDIR"] = scratch.string();
  Outcome outcome = run({"--wav", (locked / "new.wav").string(), input_.string()}, setup);
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + (locked / "new.wav").string() + ": Permission denied\n");
  // A file the user may not write stays as it is, in any directory.
  write_text(scratch / "read-only.wav", "old", 0444);
  outcome = run({"--wav", (scratch / "read-only.wav").string(), input_.string()}, setup);
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err,
            "vplay: " + (scratch / "read-only.wav").string() + ": Permission denied\n");
  EXPECT_EQ(read_file(scratch / "read-only.wav"), "old");
  // A file there that may be written is filled in place.
  outcome = run({"--wav", (locked / "open.wav").string(), input_.string()}, setup);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(read_file(locked / "open.wav"), reference_);
  expect_no_temporary_files(locked);
  expect_no_temporary_files(scratch);
  chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace vplay::testing
