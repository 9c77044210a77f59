// The fuzz's random primitives against published reference vectors.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/srs/chacha.h"
#include "core/srs/pcg32.h"
#include "core/srs/siphash.h"

namespace travik::srs {
namespace {

// Takes the text by value because the spaces used for grouping are erased from it. Digits are read
// in pairs, and a single digit left at the end is dropped. An empty text gives no bytes.
std::vector<uint8_t> bytes_from_hex(std::string hex) {
  std::erase(hex, ' ');
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The first byte becomes the lowest: "01 02 03 04 05 06 07 08" gives 0x0807060504030201. The text
// must hold at least eight bytes, as the loop indexes them without a check.
uint64_t le64_from_hex(const std::string& hex) {
  auto bytes = bytes_from_hex(hex);
  uint64_t value = 0;
  for (size_t i = 0; i < 8; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

// The reference key 00 01 ... 0f and messages 00 01 ... (n-1).
constexpr uint64_t kKey0 = 0x0706050403020100ULL;
// Each half of the key is read little-endian, so byte 08 is the lowest of the second half and byte
// 0f the highest.
constexpr uint64_t kKey1 = 0x0f0e0d0c0b0a0908ULL;

// Byte values would wrap to zero after 255; the longest message used here has 63 bytes.
std::vector<uint8_t> counting_message(size_t length) {
  std::vector<uint8_t> message(length);
  std::iota(message.begin(), message.end(), uint8_t{0});
  return message;
}

TEST(SipHashTest, SipHash13ReferenceVectors) {
  struct Case {
    size_t length;
    const char* digest_le;  // digest bytes, little-endian
  };
  // The lengths sit around the eight-byte words SipHash consumes. Seven bytes still fit in the
  // final word beside the length byte, eight fill a whole word and leave the final one with the
  // length alone, and nine start a new partial word.
  const Case cases[] = {
      {0, "dc c4 0f 05 58 01 ac ab"},  {1, "93 ca 57 7d f3 9b f4 c9"},  {7, "40 11 b1 9b 98 7d 92 d3"},
      {8, "8e 9a 29 8d 11 95 90 36"},  {9, "e4 3d 06 6c b3 8e a4 25"},  {15, "56 99 51 2a 6d d8 20 d3"},
      {16, "66 8b 90 7d 1a dd 4f cc"}, {31, "bc d1 21 8c 1f dd 70 23"}, {63, "a8 b3 bb b7 62 90 19 9d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(siphash_1_3(counting_message(c.length), kKey0, kKey1), le64_from_hex(c.digest_le)) << c.length;
  }
}

// SipHash-2-4 runs two rounds per word and four at the end, where 1-3 runs one and three. A
// mistake in the shared round would show up in both tests, a wrong round count in just one.
TEST(SipHashTest, SipHash24ReferenceVectorsShareTheRoundCode) {
  EXPECT_EQ(siphash_2_4(counting_message(0), kKey0, kKey1), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash_2_4(counting_message(15), kKey0, kKey1), 0xa129ca6149be45e5ULL);
  EXPECT_EQ(siphash_2_4(counting_message(63), kKey0, kKey1), 0x958a324ceb064572ULL);
}

TEST(Pcg32Test, ReferenceDemoOutput) {
  // pcg32-demo: seed 42, stream 54.
  Pcg32 generator = Pcg32::seeded(42, 54);
  // The values are consecutive outputs of one generator, so their order matters and one wrong
  // state update spoils those after it.
  for (uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
    EXPECT_EQ(generator.next(), expected);
  }
}

// One keystream check. Both blocks are written as hex in the byte order of the stream, and block1
// continues directly after block0.
struct ChaChaCase {
  const char* name;
  const char* key;
  uint64_t stream;  // the 64-bit IV, read little-endian
  const char* block0;
  const char* block1;  // empty when not checked
};

std::vector<uint32_t> words_from_hex(const char* hex) {
  auto bytes = bytes_from_hex(hex);
  std::vector<uint32_t> words;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    // Each byte is widened to uint32_t before the shift. A bare uint8_t would be promoted to int,
    // and a byte of 0x80 or more shifted by 24 doesn't fit in a signed 32-bit int.
    words.push_back(uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
                    uint32_t{bytes[i + 3]} << 24);
  }
  return words;
}

// std::copy doesn't check the size of the target, so the text must not hold more bytes than the
// key. The keys here are 64 hex digits, 32 bytes.
ChaCha12::Key key_from_hex(const char* hex) {
  auto bytes = bytes_from_hex(hex);
  ChaCha12::Key key{};
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

// Reads both blocks from one stream object without a restart. A block is 64 bytes or 16 words, so
// word 16 is the first of the second block and is right only if the block counter has moved on.
// With an empty block1 the check ends after word 15.
template <class Stream>
void expect_keystream(const ChaChaCase& c) {
  Stream stream(key_from_hex(c.key), c.stream);
  std::vector<uint32_t> expected = words_from_hex(c.block0);
  auto rest = words_from_hex(c.block1);
  expected.insert(expected.end(), rest.begin(), rest.end());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(stream.next_u32(), expected[i]) << c.name << " word " << i;
}

// draft-strombergson-chacha-test-vectors.
constexpr const char* kZeroKey = "0000000000000000 0000000000000000 0000000000000000 0000000000000000";

TEST(ChaChaTest, ChaCha12ReferenceVectors) {
  // The all-ones and patterned cases put nonzero values in the key and the stream number, so
  // swapped words or a wrong byte order in either would change the output.
  const ChaChaCase cases[] = {
      {"TC1 zero key and IV", kZeroKey, 0,
       "9bf49a6a0755f953 811fce125f2683d5 0429c3bb49e07414 7e0089a52eae155f 0564f879d27ae3c0 2ce82834acfa8c79 "
       "3a629f2ca0de6919 610be82f411326be",
       "0bd58841203e74fe 86fc71338ce0173d c628ebb719bdcbcc 151585214cc089b4 42258dcda14cf111 c602b8971b8cc843 "
       "e91e46ca905151c0 2744a6b017e69316"},
      {"TC4 all bits set", "ffffffffffffffff ffffffffffffffff ffffffffffffffff ffffffffffffffff", 0xffffffffffffffffULL,
       "04bf88dae8e47a22 8fa47b7e6379434b a664a7d28f4dab84 e5f8b464add20c3a caa69c5ab221a23a 57eb5f345c96f4d1 "
       "322d0a2ff7a9cd43 401cd536639a615a",
       ""},
      {"TC7 sequence patterns", "0011223344556677 8899aabbccddeeff ffeeddccbbaa9988 7766554433221100",
       0x78695a4b3c2d1e0fULL,
       "7ed12a3a63912ae9 41ba6d4c0d5e862e 568b0e5589346935 505f064b8c2698db f7d850667d8e67be 639f3b4f6a16f92e "
       "65ea80f6c7429445 da1fc2c1b9365040",
       ""},
  };
  for (const ChaChaCase& c : cases) expect_keystream<ChaCha12>(c);
}

TEST(ChaChaTest, ChaCha20ReferenceVectorSharesTheBlockCode) {
  // The round count is a template argument, so this runs the same stream code with twenty rounds
  // in place of twelve.
  expect_keystream<ChaChaStream<20>>(
      {"TC1 twenty rounds", kZeroKey, 0,
       "76b8e0ada0f13d90 405d6ae55386bd28 bdd219b8a08ded1a a836efcc8b770dc7 da41597c5157488d 7724e03fb8d84a37 "
       "6a43b8f41518a11c c387b669b2ee6586",
       "9f07e7be5551387a 98ba977c732d080d cb0f29a048e36569 12c6533e32ee7aed 29b721769ce64e43 d57133b074d839d5 "
       "31ed1f28510afb45 ace10a1f4b794d6f"});
}

}  // namespace
}  // namespace travik::srs
