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

// The text of given bytes, and bytes that compare as their texts do (sorted
// batches of ids are sorted as bytes and handed out as texts).
TEST(UuidText, WritesTheBytesInOrderAndComparesLikeThem) {
  struct Case {
    UuidBytes bytes;
    const char* text;
  };
  const Case cases[] = {
      {{}, "00000000-0000-0000-0000-000000000000"},
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef},
       "01234567-89ab-cdef-0123-456789abcdef"},
      {{0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff}, "09000000-0000-0000-0000-0000000000ff"},
      {{0x0a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0a000000-0000-0000-0000-000000000000"},
      {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
       "ffffffff-ffff-ffff-ffff-ffffffffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(uuid_text(c.bytes), c.text);
  for (const auto& a : cases) {
    for (const auto& b : cases) {
      EXPECT_EQ(a.bytes < b.bytes, std::string(a.text) < std::string(b.text)) << a.text << " " << b.text;
    }
  }
  for (int i = 0; i < 200; ++i) expect_version4(uuid_text(new_uuid_v4_bytes()));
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
