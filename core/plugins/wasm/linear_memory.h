// The bytes of one linear memory: zero-initialised, growing only.
//
// A memory's first block comes from the heap, as does growth below
// kMappedBytes. Growth from kMappedBytes on moves the bytes into an anonymous
// mapping: the kernel hands out zero pages on first touch, so a memory that
// grows to 16 MiB and uses a few pages of it costs those pages, not a 16 MiB
// fill, and each larger capacity after that is found by remapping the pages,
// not by copying them. Bytes between the size and the capacity are always
// zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace travik::plugins::wasm {

class LinearMemoryBytes {
 public:
  static constexpr size_t kMappedBytes = size_t{1} << 20;

  LinearMemoryBytes() = default;
  ~LinearMemoryBytes();
  LinearMemoryBytes(const LinearMemoryBytes&) = delete;
  LinearMemoryBytes& operator=(const LinearMemoryBytes&) = delete;

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  uint8_t operator[](size_t i) const { return data_[i]; }

  // Makes room for `bytes` without changing the size. Throws std::bad_alloc.
  void reserve(size_t bytes);
  // Sets the size; bytes added read as zero. Throws std::bad_alloc.
  void resize(size_t bytes);

 private:
  void release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;
};

}  // namespace travik::plugins::wasm
