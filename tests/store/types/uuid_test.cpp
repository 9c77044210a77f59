#include "core/store/types/uuid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace travik {
namespace {

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

void expect_version4(const std::string& id) {
  ASSERT_EQ(id.size(), 36u) << id;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(id[i], '-') << id;
    } else {
      EXPECT_TRUE(is_lower_hex(id[i])) << id;
    }
  }
  EXPECT_EQ(id[14], '4') << id;
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
}

// Random bytes are drawn in blocks; many blocks' worth of ids must all be
// well-formed and different.
TEST(NewUuidV4, IdsAcrossManyRandomBlocksAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 5000; ++i) {
    std::string id = new_uuid_v4();
    expect_version4(id);
    EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
  }
}

TEST(NewUuidV4, ThreadsNeverShareIds) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kPerThread; ++i) made[t].push_back(new_uuid_v4());
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> seen;
  for (const auto& ids : made) seen.insert(ids.begin(), ids.end());
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kPerThread));
}

// A forked child starts with a copy of its parent's unused random bytes; it
// must not make the ids the parent makes next.
TEST(NewUuidV4, AForkedChildDoesNotRepeatItsParentsNextIds) {
  new_uuid_v4();  // the parent now holds a partly used block
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_ends[0]);
    std::string ids;
    for (int i = 0; i < 8; ++i) ids += new_uuid_v4();
    bool written = write(pipe_ends[1], ids.data(), ids.size()) == static_cast<ssize_t>(ids.size());
    _exit(written ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string from_child(8 * 36, '\0');
  size_t got = 0;
  while (got < from_child.size()) {
    ssize_t n = read(pipe_ends[0], from_child.data() + got, from_child.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(got, from_child.size());
  std::set<std::string> child_ids;
  for (size_t i = 0; i < 8; ++i) child_ids.insert(from_child.substr(i * 36, 36));
  for (int i = 0; i < 8; ++i) {
    std::string id = new_uuid_v4();
    EXPECT_FALSE(child_ids.contains(id)) << "child repeated " << id;
  }
}

}  // namespace
}  // namespace travik
