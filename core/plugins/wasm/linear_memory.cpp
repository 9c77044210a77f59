#include "core/plugins/wasm/linear_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace travik::plugins::wasm {

namespace {

size_t round_to_pages(size_t bytes) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

uint8_t* map_zeroed(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

}  // namespace

LinearMemoryBytes::~LinearMemoryBytes() { release(); }

void LinearMemoryBytes::release() {
  if (data_ == nullptr) return;
  if (mapped_)
    munmap(data_, capacity_);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
}

void LinearMemoryBytes::reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  if (data_ == nullptr || bytes < kMappedBytes) {
    // The heap: the first block, whatever its size (calloc fills only pages
    // the process used before), and growth below the mapping threshold (only
    // a heap block can be smaller than it).
    auto* grown = static_cast<uint8_t*>(data_ == nullptr ? std::calloc(bytes, 1) : std::realloc(data_, bytes));
    if (grown == nullptr) throw std::bad_alloc();
    if (data_ != nullptr) std::memset(grown + capacity_, 0, bytes - capacity_);
    data_ = grown;
    capacity_ = bytes;
    return;
  }
  const size_t mapped_bytes = round_to_pages(bytes);
  if (mapped_) {
    // The pages move with their contents; the new ones are zero.
    void* p = mremap(data_, capacity_, mapped_bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
  } else {
    uint8_t* p = map_zeroed(mapped_bytes);
    if (size_ > 0) std::memcpy(p, data_, size_);
    std::free(data_);
    data_ = p;
    mapped_ = true;
  }
  capacity_ = mapped_bytes;
}

void LinearMemoryBytes::resize(size_t bytes) {
  if (bytes > capacity_) reserve(bytes);
  // What is cut off is zeroed, so a later growth reads zeros there.
  if (bytes < size_) std::memset(data_ + bytes, 0, size_ - bytes);
  size_ = bytes;
}

}  // namespace travik::plugins::wasm
