/*
 * Checks the hashing and verification of PINs in two stored forms: Argon2id text, which hash_pin
 * produces, and an older salt$digest pair in hexadecimal, which verify_pin still accepts.
 * Verification has three outcomes: true, false for a PIN or digest that does not match, and an
 * error for a stored text that cannot be read. pin_hash_needs_rehash is a separate question, so a
 * stored hash can verify and still be due for replacement.
 */
#include "core/store/auth/pin.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace travik::auth {
namespace {

// SHA-256 over the raw bytes 00..0f followed by the PIN "1234", computed
// independently of this code.
constexpr const char* kSalt = "000102030405060708090a0b0c0d0e0f";
constexpr const char* kDigest1234 = "bad0b4f7cae08eb7c1b5acc763a8ed25242e2c9173e81f3f624b1fa5303cf6ce";
// The same PIN hashed over the salt's hexadecimal text instead of its bytes.
constexpr const char* kDigestOverHexText = "916fe6c2ef501a1a57e27a56f333fe110da34c9c915d356054d55ddaf3b0558d";
// SHA-256 of "1234" alone (an empty salt).
constexpr const char* kDigestUnsalted = "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4";

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST(HashPin, GivesASaltedArgon2idTextThatVerifies) {
  // Besides a short PIN, these cover text beyond ASCII and a length of 300 bytes.
  const std::string pins[] = {"1234", "pïn ✓", std::string(300, '9')};
  for (const auto& pin : pins) {
    auto first = hash_pin(pin);
    auto second = hash_pin(pin);
    ASSERT_TRUE(first.has_value() && second.has_value()) << pin;
    // At least the interactive limits: 64 MiB and two passes.
    int memory_kib = 0;
    int passes = 0;
    // The pattern pins the layout of the whole text: version 19, one lane, then salt and digest in
    // base64 without padding. Memory is given in KiB, so 65536 is 64 MiB.
    ASSERT_TRUE(RE2::FullMatch(*first, "\\$argon2id\\$v=19\\$m=(\\d+),t=(\\d+),p=1\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+",
                               &memory_kib, &passes))
        << *first;
    EXPECT_GE(memory_kib, 65536);
    EXPECT_GE(passes, 2);
    EXPECT_NE(*first, *second) << "each hash draws a fresh salt";
    EXPECT_EQ(verify_pin(pin, *first), true) << pin;
    EXPECT_EQ(verify_pin(pin, *second), true) << pin;
    // For the 300-byte PIN this also shows that the input is not cut off at that length, since one
    // more character changes the result.
    EXPECT_EQ(verify_pin(pin + "0", *first), false) << pin;
    EXPECT_FALSE(pin_hash_needs_rehash(*first));
  }
}

TEST(PinHashNeedsRehash, AsksForTheOlderAndTheWeakerForms) {
  // Argon2id of "1234" at 8 MiB and one pass: it verifies, but is weaker
  // than the hashes made now.
  auto weak = [] {
    // STRBYTES includes room for the terminating zero, and the std::string made from the buffer
    // ends there.
    char text[crypto_pwhash_STRBYTES] = {};
    // The arguments after the PIN are its length of 4, one pass and the memory in bytes: 8 shifted
    // left by 20 bits is 8388608, or 8 MiB.
    EXPECT_EQ(crypto_pwhash_str_alg(text, "1234", 4, 1, 8u << 20, crypto_pwhash_ALG_ARGON2ID13), 0);
    return std::string(text);
  }();
  EXPECT_EQ(verify_pin("1234", weak), true);
  EXPECT_TRUE(pin_hash_needs_rehash(weak));
  EXPECT_TRUE(pin_hash_needs_rehash(std::string(kSalt) + "$" + kDigest1234));
}

TEST(VerifyPin, RefusesUnreadableOrCostlyArgon2idTexts) {
  auto good = hash_pin("1234");
  ASSERT_TRUE(good.has_value());
  std::string gigantic_memory = *good;
  // Replaces only the digits between "m=" and the first comma. The rest of the text stays valid,
  // so the memory figure alone must cause the refusal.
  gigantic_memory.replace(gigantic_memory.find("m=") + 2, gigantic_memory.find(',') - gigantic_memory.find("m=") - 2,
                          "4194304");  // 4 GiB
  const std::string cases[] = {
      "$argon2id$",
      "$argon2id$v=19$m=65536,t=2,p=1$!!!$!!!",
      gigantic_memory,
      *good + std::string(200, 'A'),
      std::string("$argon2id$") + std::string(1 << 20, 'x'),
  };
  for (const auto& hash : cases) {
    auto result = verify_pin("1234", hash);
    // An error is required here, not false, so the caller can tell a damaged stored text from a
    // wrong PIN. The printed text is cut to 80 characters because one case is over a megabyte
    // long.
    ASSERT_FALSE(result.has_value()) << hash.substr(0, 80);
    EXPECT_EQ(result.error().message(), "Malformed PIN hash: unreadable Argon2id text") << hash.substr(0, 80);
  }
}

// Hashes made before the Argon2id change still open the lock.
TEST(VerifyPin, ChecksALegacyDigestOverTheRawSaltBytes) {
  struct Case {
    const char* pin;
    std::string hash;
    bool matches;
  };
  const std::string stored = std::string(kSalt) + "$" + kDigest1234;
  // Hexadecimal digits are read in either case. An empty salt is allowed and hashes the PIN alone,
  // and an empty digest is a mismatch, as a short one is.
  const Case cases[] = {
      {"1234", stored, true},
      {"1234", upper(stored), true},
      {"1235", stored, false},
      {"12345", stored, false},
      {"1234", std::string(kSalt) + "$" + kDigestOverHexText, false},
      {"1234", std::string("$") + kDigestUnsalted, true},
      // A digest of 31 bytes is a length mismatch, not an error.
      {"1234", std::string(kSalt) + "$" + std::string(kDigest1234).substr(0, 62), false},
      {"1234", std::string(kSalt) + "$", false},
  };
  for (const auto& c : cases) {
    auto result = verify_pin(c.pin, c.hash);
    ASSERT_TRUE(result.has_value()) << c.hash << ": " << result.error().display();
    EXPECT_EQ(*result, c.matches) << c.pin << " against " << c.hash;
  }
}

// The texts are compared in full, so rewording a message breaks this test.
TEST(VerifyPin, RejectsMalformedInputWithExactMessages) {
  struct Case {
    const char* pin;
    std::string hash;
    const char* message;
  };
  const std::string digest = kDigest1234;
  // Exactly one "$" is required, and the salt and digest are then decoded with separate messages.
  // The salt cut to 31 digits and the digest cut to 63 have an odd length. In "+f" the length is
  // right, but a sign does not count as a digit.
  const Case cases[] = {
      {"", std::string(kSalt) + "$" + digest, "PIN cannot be empty"},
      {"1234", "abc", "Malformed PIN hash: missing salt$hash separator"},
      {"1234", "", "Malformed PIN hash: missing salt$hash separator"},
      {"1234", "a$b$c", "Malformed PIN hash: missing salt$hash separator"},
      {"1234", std::string(kSalt) + "$" + digest + "$", "Malformed PIN hash: missing salt$hash separator"},
      {"1234", std::string(kSalt).substr(0, 31) + "$" + digest, "Invalid salt hex: Odd-length hex string"},
      {"1234", "zz" + std::string(kSalt).substr(2) + "$" + digest, "Invalid salt hex: invalid digit found in string"},
      {"1234", "+f" + std::string(kSalt).substr(2) + "$" + digest, "Invalid salt hex: invalid digit found in string"},
      {"1234", std::string(kSalt) + "$" + digest.substr(1), "Invalid hash hex: Odd-length hex string"},
      {"1234", std::string(kSalt) + "$" + digest.substr(0, 62) + "g0",
       "Invalid hash hex: invalid digit found in string"},
  };
  for (const auto& c : cases) {
    auto result = verify_pin(c.pin, c.hash);
    ASSERT_FALSE(result.has_value()) << c.hash;
    EXPECT_EQ(result.error().kind(), TravikError::Kind::InvalidInput) << c.hash;
    EXPECT_EQ(result.error().message(), c.message) << c.hash;
  }
}

TEST(HashPin, RefusesAnEmptyPin) {
  auto result = hash_pin("");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), TravikError::Kind::InvalidInput);
  // display() puts the kind of error before the message; the message itself matches the one
  // verify_pin gives for an empty PIN.
  EXPECT_EQ(result.error().display(), "Invalid input: PIN cannot be empty");
}

}  // namespace
}  // namespace travik::auth
