// Where `vplay --wav OUT` writes, as a table of targets: each ends up holding exactly the WAV
// a new file gets (a stream's header sized from the scan), keeps its kind, mode and links, and
// the input and failures leave everything as it was.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// Serves as both user and group number when a test gives up root.
constexpr uid_t kNobody = 65534;

// lstat() describes a symbolic link itself, not what it points to. If it fails, the structure
// stays zeroed, so the checks for a FIFO or a device see mode 0 and fail.
struct stat status_of(const fs::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

// The mode is set after writing, so the umask has no say in it and even a read-only file can be
// given its content first.
void write_text(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

// A tmpfs of `size` mounted at `path` while it lives (as root, where mounting is allowed).
class SmallDisk {
 public:
  SmallDisk(const fs::path& path, const std::string& size) : path_(path) {
    fs::create_directory(path);
    const std::string options = "size=" + size + ",mode=0755";
    // The size option is what makes writes to this folder run out of space. Without the right to
    // mount, the object still exists and mounted() is false.
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    // errno is read straight after mount(), before another call can change it.
    error_ = mounted_ ? "" : std::strerror(errno);
  }
  // MNT_DETACH takes the mount out of the tree even if something still uses it, so the folder can
  // be removed with the rest of the test's files.
  ~SmallDisk() {
    if (mounted_) {
      umount2(path_.c_str(), MNT_DETACH);
    }
  }
  // A copy would unmount the same path a second time.
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  // Clears the disk between table rows, so each starts with the full space. A folder made
  // read-only by a row is opened up first, as its entries could not otherwise be removed by an
  // ordinary user.
  void empty() const {
    for (const auto& entry : fs::directory_iterator(path_)) {
      chmod(entry.path().c_str(), 0755);
      fs::remove_all(entry.path());
    }
  }

 private:
  fs::path path_;
  bool mounted_ = false;
  std::string error_;
};

// Every test starts from one input and the WAV vplay itself writes for it under a new name.
// Targets are compared with that reference byte for byte, so these tests show that the target
// makes no difference, not that the samples are right.
class WavTargets : public TempDirTest {
 protected:
  // The base class goes first because it provides dir_, where everything else is made.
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
    // The umask can only be read by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives new files 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    new_file_mode_ = 0666 & ~mask;
  }

  // The program is a parameter so that a test running as another user can pass the copy that user
  // is able to reach.
  Outcome run(std::vector<std::string> args, ProcessSetup setup = {},
              const fs::path& program = VPLAY_PATH) {
    args.insert(args.begin(), program.string());
    return Process(dir_, args, setup).wait();
  }

  // As root: the program copied into the test's folder, for `nobody` to run (the build tree
  // may sit below a folder only its owner can enter); the reason when `nobody` cannot reach
  // the test's folder either.
  std::string copy_for_nobody(fs::path& program) {
    // Others need search permission on the folder itself, which a temporary folder commonly denies
    // them.
    chmod(dir_.c_str(), 0755);
    const fs::path bin = dir_ / "bin";
    fs::create_directory(bin);
    program = bin / "vplay";
    fs::copy_file(VPLAY_PATH, program);
    chmod(bin.c_str(), 0755);
    const pid_t child = fork();
    if (child == 0) {
      // The group is changed first, because after setuid() the process would no longer have the
      // right to do so. The check needs a child, as the test could not become root again, and
      // _exit() keeps that child from running the test program's exit handlers.
      _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && access(program.c_str(), X_OK) == 0 ? 0
                                                                                               : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An empty string means that the copy can be run; otherwise the text serves as the reason for
    // a skip.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? ""
               : "nobody cannot reach " + dir_.string() +
                     " (set TMPDIR to a folder others may enter)";
  }

  // Looks only at the entries directly in dir, so a test must call it for each folder where a
  // temporary file could have been left.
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
    // Receives the run's outcome because the standard output row finds its WAV there rather than
    // in a file.
    std::function<void(const Outcome&)> check;
  };
  // Declared outside the table since the row's lambdas hold it by reference. The rows share one
  // folder and therefore use different names.
  const fs::path old_file = dir_ / "old.wav";
  const std::vector<Row> rows = {
      {"new_name", [&] { return dir_ / "new.wav"; },
       [&](const Outcome&) {
         EXPECT_EQ(read_file(dir_ / "new.wav"), reference_);
         // The mask 07777 drops the file type bits and keeps the permissions.
         EXPECT_EQ(status_of(dir_ / "new.wav").st_mode & 07777, new_file_mode_);
       }},
      {"existing_0600_file",
       [&] {
         // Mode 0600 differs from what a new file gets under a usual umask, so replacing the file
         // without restoring its mode would show.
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
         // The link must still be a link with the same text, while the data and the old mode are
         // found at the file it names.
         EXPECT_EQ(fs::read_symlink(dir_ / "link.wav"), "target.wav");
         EXPECT_EQ(read_file(dir_ / "target.wav"), reference_);
         EXPECT_EQ(status_of(dir_ / "target.wav").st_mode & 07777, 0640u);
       }},
      {"dangling_symbolic_link",
       [&] {
         // Nothing exists at the link's destination yet: the WAV has to be created there, under
         // made.wav, without replacing the link.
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
         // Read through the other name: renaming a new file over first.wav would leave second.wav
         // with the old data and give the two different inodes.
         EXPECT_EQ(read_file(dir_ / "second.wav"), reference_);
         EXPECT_EQ(status_of(dir_ / "first.wav").st_ino, status_of(dir_ / "second.wav").st_ino);
       }},
      {"name_of_255_bytes", [&] { return dir_ / (std::string(251, 'n') + ".wav"); },
       [&](const Outcome&) {
         // 251 + 4 = 255 bytes is the longest name common Linux file systems take, so a temporary
         // name formed by lengthening this one could not be created.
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
    // Checked after each row, so that a leftover is reported under the row that caused it.
    expect_no_temporary_files(dir_);
  }
}

TEST_F(WavTargets, FifoIsStreamedToItsReader) {
  const fs::path fifo = dir_ / "pipe.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing waits until a reader opens it, and the other way round, so the
  // reader needs its own thread, started before vplay runs.
  std::thread reader([&] { received = read_file(fifo); });
  const Outcome outcome = run({"--wav", fifo.string(), input_.string()});
  // The reader ends when vplay closes its end of the pipe. Joining first makes received complete
  // and free to read in this thread.
  reader.join();
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(received == reference_) << received.size() << " bytes";
  // A regular file renamed over the pipe would fail this.
  EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
}

TEST_F(WavTargets, DeviceNodeStaysADevice) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  const fs::path null = dir_ / "null";
  // Device 1, 3 is Linux's null device, made here as a separate node so that a mistake cannot
  // replace the system's own /dev/null.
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
  // The same input under its own name, through a hard link and through a symbolic link. Comparing
  // paths would recognise only the first.
  for (const fs::path& out : {input_, dir_ / "same.voc", dir_ / "alias.voc"}) {
    SCOPED_TRACE(out);
    const Outcome outcome = run({"--wav", out.string(), input_.string()});
    EXPECT_EQ(outcome.exit_status, 4);
    // The message names the output as it was given, not the input it turned out to be.
    EXPECT_EQ(outcome.err, "vplay: " + out.string() + ": is the input file\n");
    EXPECT_EQ(read_file(input_), before);
  }
  // Standard output appended to the input (">>" leaves it whole until vplay writes).
  const std::string appended = std::string(VPLAY_PATH) + " --wav - '" + input_.string() + "' >>'" +
                               input_.string() + "' 2>/dev/null";
  // std::system() returns a wait status, from which the macro takes vplay's exit status. A shell
  // is needed here for the redirection onto the input.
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
  // The input's failure has to be noticed before the target is touched.
  EXPECT_EQ(read_file(dir_ / "old.wav"), "old data");
  outcome = run({"--wav", (dir_ / "missing" / "out.wav").string(), input_.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err,
            "vplay: " + (dir_ / "missing" / "out.wav").string() + ": No such file or directory\n");
  // A folder as OUT takes the file's WAV by its name; a folder there is refused.
  const fs::path taken = dir_ / "folder" / (input_.stem().string() + ".wav");
  // Makes folder/in.wav as a directory, exactly where the WAV of in.voc would go when folder is
  // given as the output.
  fs::create_directories(taken);
  outcome = run({"--wav", (dir_ / "folder").string(), input_.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + taken.string() + ": Is a directory\n");
  expect_no_temporary_files(dir_);
}

TEST_F(WavTargets, UnwritableDirectory) {
  // Run as an ordinary user, for whom the directory's mode counts.
  ProcessSetup setup;
  fs::path program = VPLAY_PATH;
  if (geteuid() == 0) {
    // Permission bits do not hold root back, so under root the program has to run as another user
    // for the refusals to happen.
    setup.user = kNobody;
    if (const std::string reason = copy_for_nobody(program); !reason.empty()) {
      GTEST_SKIP() << reason;
    }
  }
  const fs::path locked = dir_ / "locked";
  const fs::path scratch = dir_ / "scratch";
  fs::create_directory(locked);
  fs::create_directory(scratch);
  // Writable by everyone, inside a folder that will not accept new entries: it can be filled but
  // not replaced by a rename.
  write_text(locked / "open.wav", "old", 0666);
  chmod(dir_.c_str(), 0755);
  // 0555 lets users enter and list the folder but not create, rename or delete anything in it.
  chmod(locked.c_str(), 0555);
  chmod(scratch.c_str(), 0777);
  // Gives vplay a place for temporary files that the other user can write to.
  setup.env["TMPDIR"] = scratch.string();
  Outcome outcome = run({"--wav", (locked / "new.wav").string(), input_.string()}, setup, program);
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + (locked / "new.wav").string() + ": Permission denied\n");
  // A file the user may not write stays as it is, in any directory.
  write_text(scratch / "read-only.wav", "old", 0444);
  // The folder is writable here, so a new file could be renamed over the old one. The refusal has
  // to come from the file's own mode.
  outcome = run({"--wav", (scratch / "read-only.wav").string(), input_.string()}, setup, program);
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err,
            "vplay: " + (scratch / "read-only.wav").string() + ": Permission denied\n");
  EXPECT_EQ(read_file(scratch / "read-only.wav"), "old");
  // A file there that may be written is filled in place.
  outcome = run({"--wav", (locked / "open.wav").string(), input_.string()}, setup, program);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(read_file(locked / "open.wav"), reference_);
  expect_no_temporary_files(locked);
  expect_no_temporary_files(scratch);
  // Restores write permission so that an ordinary user can delete the folder's content during
  // cleanup.
  chmod(locked.c_str(), 0755);
}

TEST_F(WavTargets, AFullDiskLeavesAFilledTargetWhole) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  fs::path program;
  // The reason is kept rather than acted on at once, because only the second row runs as the other
  // user.
  const std::string nobody_cannot_run = copy_for_nobody(program);
  const fs::path small = dir_ / "small";
  const SmallDisk disk(small, "1m");
  if (!disk.mounted()) {
    GTEST_SKIP() << "no tmpfs may be mounted here: " << disk.error();
  }
  // 600 KiB of 16-bit samples: a WAV of that size whatever form it keeps.
  const fs::path big = dir_ / "big.voc";
  ASSERT_TRUE(VocBuilder().sound_new(22050, 16, 1, 4, Bytes(600 * 1024, 0x11)).save(big.string()));
  // Large enough to count against the 1 MiB disk, and much smaller than the new WAV, so filling
  // the target needs about 500 KiB more.
  const std::string old_data(100 * 1024, 'o');
  const fs::path scratch = dir_ / "scratch";
  fs::create_directory(scratch);
  chmod(scratch.c_str(), 0777);
  struct Row {
    std::string name;
    std::function<fs::path()> make;  // fills the disk; returns the target
    bool as_nobody;
  };
  const std::vector<Row> rows = {
      // The temporary file beside the target leaves too little room for the copy.
      {"hard_link",
       [&] {
         // With 100 KiB in the target and about 600 KiB in the temporary file, some 324 KiB of the
         // 1024 remain, less than the target has to grow by.
         write_text(small / "first.wav", old_data, 0644);
         fs::create_hard_link(small / "first.wav", small / "second.wav");
         return small / "first.wav";
       },
       false},
      // The temporary file is elsewhere; the disk is nearly full of other data.
      {"file_in_an_unwritable_folder",
       [&] {
         // 500 KiB of filler and 100 KiB of old data leave some 424 KiB, again too little for the
         // 500 KiB of growth.
         write_text(small / "filler", std::string(500 * 1024, 'f'), 0644);
         fs::create_directory(small / "locked");
         write_text(small / "locked" / "open.wav", old_data, 0666);
         // Locked last, after the target has been created inside.
         chmod((small / "locked").c_str(), 0555);
         return small / "locked" / "open.wav";
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // GTEST_SKIP() leaves the whole test, not just this row, so a row that runs as the other user
    // belongs at the end of the table.
    if (row.as_nobody && !nobody_cannot_run.empty()) {
      GTEST_SKIP() << nobody_cannot_run;
    }
    const fs::path target = row.make();
    ProcessSetup setup;
    setup.env["TMPDIR"] = scratch.string();
    if (row.as_nobody) {
      setup.user = kNobody;
    }
    const Outcome outcome = run({"--wav", target.string(), big.string()}, setup, program);
    EXPECT_EQ(outcome.exit_status, 4);
    EXPECT_EQ(outcome.err, "vplay: " + target.string() + ": No space left on device\n");
    // Neither cut short nor partly overwritten: the lack of space must be found before the old
    // data is changed. On a mismatch only the size is printed.
    EXPECT_TRUE(read_file(target) == old_data) << read_file(target).size() << " bytes";
    // Only the hard link row makes this file, and emptying the disk removes it before the next
    // row.
    if (fs::exists(small / "second.wav")) {
      EXPECT_EQ(status_of(small / "second.wav").st_ino, status_of(target).st_ino);
    }
    // Both places a temporary file may have been are checked: beside the target and in the folder
    // TMPDIR names.
    expect_no_temporary_files(target.parent_path());
    expect_no_temporary_files(scratch);
    disk.empty();
  }
}

}  // namespace
}  // namespace vplay::testing
