// The reader of a command's output, over a pipe (read as the terminal is: non-blocking, an end
// once the writer closes): every byte in order however much the writer gives ahead of the
// taker, the ready descriptor, the end, and what is left to take after a stop.
#include "platform/backends/terminal_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "posix/descriptors.h"

namespace platform {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(posix::open_pipe(ends_, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() {
    close(ends_[0]);
    close_writer();
  }
  int reader() const { return ends_[0]; }
  // Writes all of it, waiting for room as a command does.
  void write_all(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = write(ends_[1], bytes.data() + at, bytes.size() - at);
      if (put > 0) {
        at += static_cast<std::size_t>(put);
      } else {
        pollfd room{ends_[1], POLLOUT, 0};
        poll(&room, 1, -1);
      }
    }
  }
  void close_writer() {
    if (ends_[1] >= 0) {
      close(ends_[1]);
    }
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

bool readable(int fd, int timeout_ms) {
  pollfd one{fd, POLLIN, 0};
  return poll(&one, 1, timeout_ms) > 0;
}

// Numbered lines, so a lost, doubled or reordered piece shows.
std::string numbered(std::size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) {
    text += std::to_string(line) + "\n";
  }
  return text;
}

// Everything taken until the end, waiting on the ready descriptor as the window's wait does.
std::string take_to_the_end(TerminalReader& reader) {
  std::string all;
  std::string piece;
  while (true) {
    if (reader.take(piece)) {
      EXPECT_LE(piece.size(), 2 * TerminalReader::kHeldBytes) << "a take stays bounded";
      all += piece;
    } else if (reader.at_end()) {
      return all;
    } else {
      EXPECT_TRUE(readable(reader.ready_fd(), 10'000)) << "output or the end wakes the wait";
    }
  }
}

TEST(TerminalReader, TakesEveryByteInOrderWhileTheWriterRunsAhead) {
  Pipe pipe;
  const std::string text = numbered(5 * TerminalReader::kHeldBytes);
  TerminalReader reader(pipe.reader());
  std::thread writer([&] {
    pipe.write_all(text);
    pipe.close_writer();
  });
  const std::string taken = take_to_the_end(reader);
  writer.join();
  EXPECT_EQ(taken.size(), text.size());
  EXPECT_TRUE(taken == text) << "bytes lost or out of order";
  EXPECT_TRUE(readable(reader.ready_fd(), 0)) << "the end stays visible to the wait";
}

TEST(TerminalReader, NothingWaitingLeavesTheReadyDescriptorQuiet) {
  Pipe pipe;
  TerminalReader reader(pipe.reader());
  std::string piece;
  EXPECT_FALSE(reader.take(piece));
  EXPECT_FALSE(readable(reader.ready_fd(), 50));
  pipe.write_all("a");
  EXPECT_TRUE(readable(reader.ready_fd(), 10'000));
  EXPECT_TRUE(reader.take(piece));
  EXPECT_EQ(piece, "a");
  EXPECT_FALSE(readable(reader.ready_fd(), 0)) << "taken: quiet again";
  EXPECT_FALSE(reader.at_end());
}

// After a stop the thread reads no more; a take brings what it had read and what the
// descriptor holds, and leaves an open writer's later output alone.
TEST(TerminalReader, AfterAStopATakeBringsWhatWasReadAndWhatWaits) {
  Pipe pipe;
  TerminalReader reader(pipe.reader());
  pipe.write_all("first ");
  ASSERT_TRUE(readable(reader.ready_fd(), 10'000));
  reader.stop();
  pipe.write_all("second");
  std::string piece;
  ASSERT_TRUE(reader.take(piece));
  EXPECT_EQ(piece, "first second");
  EXPECT_FALSE(reader.take(piece));
  EXPECT_FALSE(reader.at_end()) << "the writer is still open";
}

}  // namespace
}  // namespace platform
