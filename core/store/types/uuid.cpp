#include "core/store/types/uuid.h"

#include <pthread.h>
#include <sodium.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace travik {

namespace {

// Asking the kernel for 16 bytes per id costs a system call each; an import
// makes hundreds of thousands of ids. Each thread draws its random bytes in
// blocks instead and hands them out once each.
constexpr size_t kRandomBlockBytes = 4096;
constexpr size_t kUuidBytes = 16;

// Bumped in the child of every fork: a child must not hand out the bytes
// its parent's block still holds, or both would make the same ids.
std::atomic<uint64_t> fork_generation{0};

void after_fork_in_child() { fork_generation.fetch_add(1, std::memory_order_relaxed); }

void prepare_random_source() {
  // sodium_init is idempotent and thread-safe; randombytes works without it
  // on Linux, but calling it keeps the library in its documented state.
  static const bool prepared = [] {
    [[maybe_unused]] int status = sodium_init();
    pthread_atfork(nullptr, nullptr, after_fork_in_child);
    return true;
  }();
  (void)prepared;
}

class RandomBlock {
 public:
  ~RandomBlock() { sodium_memzero(bytes_.data(), bytes_.size()); }

  void take(uint8_t* out, size_t count) {
    uint64_t generation = fork_generation.load(std::memory_order_relaxed);
    if (used_ + count > bytes_.size() || generation != generation_) refill(generation);
    std::memcpy(out, bytes_.data() + used_, count);
    // Bytes handed out are not kept: nothing left in memory tells an id.
    sodium_memzero(bytes_.data() + used_, count);
    used_ += count;
  }

 private:
  void refill(uint64_t generation) {
    randombytes_buf(bytes_.data(), bytes_.size());
    used_ = 0;
    generation_ = generation;
  }

  std::array<uint8_t, kRandomBlockBytes> bytes_{};
  size_t used_ = kRandomBlockBytes;
  uint64_t generation_ = 0;
};

}  // namespace

static_assert(sizeof(UuidBytes) == kUuidBytes);

UuidBytes new_uuid_v4_bytes() {
  prepare_random_source();
  thread_local RandomBlock block;
  UuidBytes bytes{};
  block.take(bytes.data(), bytes.size());
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  return bytes;
}

std::string uuid_text(const UuidBytes& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Written in place: an import writes one per card, note and review.
  std::string text(36, '-');
  std::size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) ++at;  // past the hyphen
    text[at++] = kHex[bytes[i] >> 4];
    text[at++] = kHex[bytes[i] & 0x0f];
  }
  return text;
}

std::string new_uuid_v4() { return uuid_text(new_uuid_v4_bytes()); }

}  // namespace travik
