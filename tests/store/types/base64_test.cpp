#include "core/store/types/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace travik {
namespace {

// The test vectors of RFC 4648, section 10.
TEST(Base64, PublishedVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64_encode(bytes), text) << bytes;
    EXPECT_EQ(base64_decode_strict(text), bytes) << text;
  }
  EXPECT_EQ(base64_decode_strict("aGVsbG8="), "hello");
  EXPECT_EQ(base64_decode_strict("+/8="), std::string("\xfb\xff"));
}

TEST(Base64, RefusesAnythingButCanonicalText) {
  const char* bad[] = {
      "aGVsbG8",       // length not a multiple of four
      "aGVs bG8=",     // white space
      "aGk9=",         // padding past a whole block
      "aGl=",          // the bits the padding leaves over are not zero
      "Zh==",          // likewise with two padding characters
      "a===",          // three padding characters
      "aG=k",          // data after padding
      "aGVsbG8=aGk=",  // padding inside the text
      "aGVs-_8=",      // the URL-safe alphabet
  };
  for (const char* text : bad) EXPECT_FALSE(base64_decode_strict(text).has_value()) << text;
}

}  // namespace
}  // namespace travik
