// A whole buffer reaches a descriptor whatever the kernel takes at a time: a pipe takes a
// few kilobytes and, without blocking, says "again" while full.
#include "console/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <semaphore>
#include <string>
#include <thread>

namespace dalvo {
namespace {

struct Pipe {
  Pipe() {
    EXPECT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  int ends[2] = {-1, -1};
};

// Many times what a pipe holds, each byte telling its place, so a lost or repeated piece shows.
std::string Numbered() {
  std::string bytes(1 << 20, '\0');
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<char>(index % 251);
  }
  return bytes;
}

TEST(WriteAll, AFullDescriptorIsWaitedForAndEveryByteArrivesInOrder) {
  Pipe pipe;
  const std::string bytes = Numbered();
  std::string read_back;
  // The reader starts once the writer has found the pipe full: a reader as quick as the
  // writer could otherwise leave it nothing to wait for.
  std::binary_semaphore full(0);
  std::thread reader([&] {
    full.acquire();
    char block[4096];
    ssize_t got;
    while ((got = read(pipe.ends[0], block, sizeof block)) > 0) read_back.append(block, got);
  });
  int waits = 0;
  const bool done = WriteAll(pipe.ends[1], bytes, [&] {
    if (waits++ == 0) full.release();
    struct pollfd ready = {pipe.ends[1], POLLOUT, 0};
    poll(&ready, 1, -1);
    return true;
  });
  if (waits == 0) full.release();
  close(pipe.ends[1]);
  pipe.ends[1] = -1;
  reader.join();
  EXPECT_TRUE(done);
  EXPECT_GT(waits, 0);
  EXPECT_TRUE(read_back == bytes) << read_back.size() << " of " << bytes.size() << " bytes";
}

TEST(WriteAll, AFullDescriptorWithNothingToWaitIsAFailure) {
  Pipe pipe;
  errno = 0;
  EXPECT_FALSE(WriteAll(pipe.ends[1], Numbered()));
  EXPECT_EQ(errno, EAGAIN);
  int asked = 0;  // a wait that gives up ends it the same way
  EXPECT_FALSE(WriteAll(pipe.ends[1], Numbered(), [&] { return ++asked < 0; }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(errno, EAGAIN);
}

}  // namespace
}  // namespace dalvo
