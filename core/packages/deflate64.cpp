/*
 * Decodes a Deflate64 stream block by block and hands the output to a sink in pieces. Bits from
 * the input select Huffman symbols, which become literal bytes or copies of earlier output. One
 * buffer serves both as the output still to be given out and as the window that copies read from,
 * so a flush in mid-stream keeps its last 64 KiB. Malformed input throws a DecodeError, which
 * inflate64() turns into its returned text; a sink that returns false ends the loops through a
 * shared flag.
 */
#include "core/packages/deflate64.h"

#include <array>
#include <cstdint>
#include <vector>

namespace travik::packages {
namespace {

constexpr std::size_t kWindow = 65536;
// Flushing at four windows gives out 196608 bytes for each 65536 moved to the front of the buffer,
// so the moving stays cheap.
constexpr std::size_t kFlushAt = 4 * kWindow;
constexpr int kMaxBits = 15;

struct DecodeError {
  const char* what;
};

class BitInput {
 public:
  explicit BitInput(std::string_view data) : data_(data) {}

  // Takes bits from the low end of each byte: from 0x05, bits(1) gives 1 and then bits(2) gives 2.
  // Bytes are loaded only when needed, so fewer than 8 bits stay buffered after a call. A count of
  // 0 reads nothing and gives 0.
  std::uint32_t bits(int count) {
    std::uint64_t value = bit_buffer_;
    while (bit_count_ < count) {
      if (pos_ >= data_.size()) throw DecodeError{"unexpected end of compressed data"};
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_++])) << bit_count_;
      bit_count_ += 8;
    }
    bit_buffer_ = value >> count;
    bit_count_ -= count;
    return static_cast<std::uint32_t>(value & ((1ULL << count) - 1));
  }

  // What is buffered is always the rest of one byte already taken, so dropping it moves to the
  // next whole byte.
  void align_to_byte() {
    bit_buffer_ = 0;
    bit_count_ = 0;
  }

  // Bypasses the bit buffer, so align_to_byte() has to come first.
  unsigned char byte() {
    if (pos_ >= data_.size()) throw DecodeError{"unexpected end of compressed data"};
    return static_cast<unsigned char>(data_[pos_++]);
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  std::uint64_t bit_buffer_ = 0;
  int bit_count_ = 0;
};

// A canonical Huffman code: symbol counts per length and symbols by code.
struct Huffman {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::vector<std::uint16_t> symbol;

  // Returns false for an over-subscribed code.
  bool build(const std::uint8_t* lengths, int n) {
    count.fill(0);
    symbol.assign(static_cast<std::size_t>(n), 0);
    // Each length must be at most kMaxBits, since it indexes `count` directly.
    for (int i = 0; i < n; ++i) ++count[lengths[i]];
    if (count[0] == n) return true;  // no codes: only an error if one is used
    // `left` is the number of codes still free at each length. Three codes of length 1 give 2 - 3
    // = -1 and are refused. Codes left over at the end are accepted, and decode() throws when the
    // input uses one.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
      left <<= 1;
      left -= count[len];
      if (left < 0) return false;
    }
    std::array<std::uint16_t, kMaxBits + 1> offsets{};
    // Each length gets its own stretch of `symbol`, in which symbols stay in rising order, as
    // canonical codes require.
    for (int len = 1; len < kMaxBits; ++len) offsets[len + 1] = offsets[len] + count[len];
    for (int i = 0; i < n; ++i) {
      if (lengths[i] != 0) symbol[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
    return true;
  }

  // Reads one bit at a time; `first` is the first code of the current length and `index` counts
  // the symbols with shorter codes. With lengths 1, 2, 2 the bits 1, 0 miss at length 1, then give
  // code 2 with `first` 2 and `index` 1, so the result is symbol[1].
  int decode(BitInput& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(in.bits(1));
      int c = count[len];
      if (code - c < first) return symbol[static_cast<std::size_t>(index + (code - first))];
      index += c;
      first += c;
      first <<= 1;
      code <<= 1;
    }
    throw DecodeError{"invalid Huffman code"};
  }
};

// Indexed by symbol minus 257. The last entry is where Deflate64 differs from Deflate: base 3 with
// 16 extra bits, for lengths from 3 to 65538.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// The largest distance is 49153 + 16383 = 65536, exactly kWindow, so a flush that keeps one window
// keeps every byte a copy can reach.
constexpr std::array<std::uint32_t, 32> kDistanceBase = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,   193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                         7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

class Inflater {
 public:
  Inflater(std::string_view data, const InflateSink& sink) : in_(data), sink_(sink) {}

  // False when the sink stopped the decoding.
  bool run() {
    bool last = false;
    while (!last && !stopped_) {
      last = in_.bits(1) == 1;
      switch (in_.bits(2)) {
        case 0: stored_block(); break;
        case 1: fixed_block(); break;
        case 2: dynamic_block(); break;
        default: throw DecodeError{"invalid block type"};
      }
    }
    // After the last block no copy can follow, so the window is given out too.
    if (!stopped_) flush(0);
    return !stopped_;
  }

 private:
  void put(char c) {
    out_.push_back(c);
    if (out_.size() >= kFlushAt) flush(kWindow);
  }

  // Hands everything but the last `keep` bytes (the window) to the sink.
  void flush(std::size_t keep) {
    if (out_.size() <= keep || stopped_) return;
    std::size_t give = out_.size() - keep;
    // The view points into `out_` and is valid only during the call, because the erase below moves
    // the bytes.
    if (!sink_(std::string_view(out_.data(), give))) stopped_ = true;
    out_.erase(0, give);
    window_start_ += give;
  }

  void stored_block() {
    in_.align_to_byte();
    unsigned length = in_.byte();
    length |= static_cast<unsigned>(in_.byte()) << 8;
    unsigned complement = in_.byte();
    complement |= static_cast<unsigned>(in_.byte()) << 8;
    if (length != (~complement & 0xFFFFu)) throw DecodeError{"stored block length mismatch"};
    while (length-- > 0 && !stopped_) put(static_cast<char>(in_.byte()));
  }

  void codes(const Huffman& lengths, const Huffman& distances) {
    while (!stopped_) {
      int symbol = lengths.decode(in_);
      if (symbol < 256) {
        put(static_cast<char>(symbol));
        continue;
      }
      if (symbol == 256) return;
      symbol -= 257;
      // The fixed code has 288 symbols, so 286 and 287 can be decoded but have no entry in the
      // tables.
      if (symbol >= 29) throw DecodeError{"invalid length code"};
      std::size_t length = kLengthBase[symbol] + in_.bits(kLengthExtra[symbol]);
      int dist_symbol = distances.decode(in_);
      if (dist_symbol >= 32) throw DecodeError{"invalid distance code"};
      std::size_t distance = kDistanceBase[dist_symbol] + in_.bits(kDistanceExtra[dist_symbol]);
      // After a flush the buffer holds at least a full window, so this only catches copies that
      // reach back before the start of the output.
      if (distance > out_.size()) throw DecodeError{"distance too far back"};
      // Copied byte by byte because source and target may overlap: after "ab", distance 1 and
      // length 3 append "bbb". The size is read anew each time, which moves the source along and
      // stays right when put() flushes.
      for (std::size_t i = 0; i < length && !stopped_; ++i) put(out_[out_.size() - distance]);
    }
  }

  void fixed_block() {
    static const auto tables = [] {
      std::array<std::uint8_t, 288> lengths{};
      for (int i = 0; i < 144; ++i) lengths[i] = 8;
      for (int i = 144; i < 256; ++i) lengths[i] = 9;
      for (int i = 256; i < 280; ++i) lengths[i] = 7;
      for (int i = 280; i < 288; ++i) lengths[i] = 8;
      std::array<std::uint8_t, 32> distance_lengths{};
      distance_lengths.fill(5);
      std::pair<Huffman, Huffman> built;
      built.first.build(lengths.data(), 288);
      built.second.build(distance_lengths.data(), 32);
      return built;
    }();
    codes(tables.first, tables.second);
  }

  void dynamic_block() {
    static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
    int literal_count = static_cast<int>(in_.bits(5)) + 257;
    int distance_count = static_cast<int>(in_.bits(5)) + 1;
    int code_count = static_cast<int>(in_.bits(4)) + 4;
    if (literal_count > 286 || distance_count > 32) throw DecodeError{"bad code counts"};
    // Used twice: first for the 19 lengths of the code-length code, then, once that code is built,
    // for up to 286 + 32 = 318 lengths of the two real codes.
    std::array<std::uint8_t, 320> lengths{};
    for (int i = 0; i < code_count; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(in_.bits(3));
    Huffman code_lengths;
    if (!code_lengths.build(lengths.data(), 19)) throw DecodeError{"bad code lengths code"};
    int index = 0;
    // Both codes' lengths form one run, so a repeat may cross from the first into the second.
    int total = literal_count + distance_count;
    while (index < total) {
      int symbol = code_lengths.decode(in_);
      if (symbol < 16) {
        lengths[index++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t value = 0;
      int repeat = 0;
      // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes
      // 11 to 138.
      if (symbol == 16) {
        if (index == 0) throw DecodeError{"repeat with no first length"};
        value = lengths[index - 1];
        repeat = 3 + static_cast<int>(in_.bits(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(in_.bits(3));
      } else {
        repeat = 11 + static_cast<int>(in_.bits(7));
      }
      if (index + repeat > total) throw DecodeError{"too many lengths"};
      while (repeat-- > 0) lengths[index++] = value;
    }
    // Without a code for symbol 256 the loop in codes() could not reach the end of the block.
    if (lengths[256] == 0) throw DecodeError{"no end-of-block code"};
    Huffman literals, distances;
    if (!literals.build(lengths.data(), literal_count)) throw DecodeError{"bad literal/length code"};
    if (!distances.build(lengths.data() + literal_count, distance_count)) throw DecodeError{"bad distance code"};
    codes(literals, distances);
  }

  BitInput in_;
  const InflateSink& sink_;
  std::string out_;
  std::size_t window_start_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::string inflate64(std::string_view compressed, const InflateSink& sink) {
  try {
    Inflater(compressed, sink).run();
    // Empty means no decoding error; a stop by the sink gives the same result.
    return {};
  } catch (const DecodeError& error) {
    return error.what;
  }
}

}  // namespace travik::packages
