// A target filled in place (here: one with a second hard link): its space reserved, a full disk
// found before its old data is touched, and signals that arrive during the copy held until it is
// whole.
#include "output/output_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ending_signals.h"
#include "signals/stop_signals.h"
#include "test_files.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using output::FillCalls;
using output::OutputFile;

constexpr std::size_t kNewBytes = 600 * 1024;  // copied in three pieces

int g_signal = 0;

class FillInPlace : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    first_ = dir_ / "first.wav";
    second_ = dir_ / "second.wav";
    std::ofstream(first_) << "old data";
    fs::create_hard_link(first_, second_);
    for (std::size_t i = 0; i < kNewBytes; ++i) {
      new_data_.push_back(static_cast<char>(i * 7));
    }
  }

  // Writes the new data to the target through `fill`; commit's result, with its reason.
  bool fill(FillCalls calls, std::string& error) {
    OutputFile out({}, calls);
    if (!out.open(first_.string(), std::nullopt, error)) {
      return false;
    }
    EXPECT_TRUE(out.write(reinterpret_cast<const std::uint8_t*>(new_data_.data()), kNewBytes));
    return out.commit(error);
  }

  void expect_both_names_hold(const std::string& data) {
    EXPECT_TRUE(read_file(first_) == data) << read_file(first_).size() << " bytes";
    EXPECT_TRUE(read_file(second_) == data) << read_file(second_).size() << " bytes";
  }

  // Checks that no temporary file is left, or removes those that are.
  void expect_no_temporary_files(bool remove = false) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const bool temporary = entry.path().filename().string().rfind(".vplay-", 0) == 0;
      if (remove && temporary) {
        fs::remove(entry.path());
      } else {
        EXPECT_FALSE(temporary) << entry.path();
      }
    }
  }

  fs::path first_;
  fs::path second_;
  std::string new_data_;
};

TEST_F(FillInPlace, FillsBothNames) {
  std::string error;
  EXPECT_TRUE(fill({}, error)) << error;
  expect_both_names_hold(new_data_);
  expect_no_temporary_files();
}

TEST_F(FillInPlace, OlderLongerDataIsCutToTheNewLength) {
  std::ofstream(first_) << std::string(kNewBytes + 4096, 'o');
  std::string error;
  EXPECT_TRUE(fill({}, error)) << error;
  expect_both_names_hold(new_data_);
}

// However the host reserves (a reserve that keeps the size, posix_fallocate, zeros written past
// the end), the old data stays and the room for the new is taken.
TEST_F(FillInPlace, ReservingKeepsTheOldDataAndTakesTheRoom) {
  std::ofstream(first_) << "old data";
  const int fd = ::open(first_.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  constexpr off_t kRoom = 1 << 20;
  EXPECT_EQ(output::reserve_space(fd, kRoom), 0);
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  ::close(fd);
  EXPECT_GE(std::max<off_t>(info.st_size, info.st_blocks * off_t{512}), kRoom);
  EXPECT_EQ(read_file(first_).substr(0, 8), "old data");
}

TEST_F(FillInPlace, AFullDiskIsFoundWhileTheOldDataIsWhole) {
  std::string error;
  EXPECT_FALSE(fill({.reserve = [](int, off_t) { return ENOSPC; }}, error));
  EXPECT_EQ(error, std::strerror(ENOSPC));
  expect_both_names_hold("old data");
  expect_no_temporary_files();
}

TEST_F(FillInPlace, SignalsDuringTheCopyWaitUntilTheTargetIsWhole) {
  // Caught as the player catches them (it then ends by the signal itself, no temporary file
  // left), and left to their default action, which would end the process half-way through the
  // copy were they not held.
  for (const bool caught : {true, false}) {
    for (const int number : ending_signals()) {
      SCOPED_TRACE(std::string(strsignal(number)) + (caught ? ", caught" : ", not caught"));
      g_signal = number;
      std::ofstream(first_) << "old data";
      const auto run = [this, caught] {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (caught) {
          signals::StopSignals::install(false);
        }
        std::string error;
        // The signal comes after the first piece of the copy.
        const bool filled = fill({.copied = [] { std::raise(g_signal); }}, error);
        if (signals::StopSignals::requested()) {
          signals::StopSignals::reraise();
        }
        _exit(filled ? 0 : 1);
      };
      EXPECT_EXIT(run(), ::testing::KilledBySignal(number), "");
      expect_both_names_hold(new_data_);
      expect_no_temporary_files(!caught);
    }
  }
}

}  // namespace
}  // namespace vplay::testing
