/*
 * Checks a quick reader for flat arrays of numbers against nlohmann::json, which serves as the
 * reference. The reader may decline a text, but whatever it accepts has to give the same doubles.
 * One overload fills a growing vector; the other fills a fixed buffer and reports how many numbers
 * the text held.
 */
#include "core/srs/number_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace travik::srs {
namespace {

// The quick reader either declines or agrees with the full JSON reader.
TEST(NumberArrayTest, AgreesWithTheJsonReaderOrDeclines) {
  // Some of these values sit where a shortcut conversion would go wrong. 9007199254740993 is 2^53
  // + 1, halfway between two doubles, and has to round to the even one, 9007199254740992. 4.9e-324
  // is the smallest positive double.
  const char* accepted[] = {"[]",
                            " [ ] ",
                            "[1,10]",
                            "[ 1 , 10 ]\n",
                            "[0.212,1.2931,-0.5e-3]",
                            "[1E2,0,-0]",
                            "[12345678901234567890]",
                            "[0.1000000000000000055511151231257827]",
                            "[4.9e-324]",
                            "[123456789012345,0.000000000000000000001,0.0000000000000000000000012]",
                            "[9007199254740993,1.7976931348623157e308,-0.0,-0e5,0.5e1,25e-1,1e22,1e23,123e-24]",
                            "[1234567890123456789012345678901234567890e-20,0.00001234e+3]"};
  for (const char* text : accepted) {
    std::vector<double> quick;
    ASSERT_TRUE(read_plain_number_array(text, quick)) << text;
    const auto full = nlohmann::json::parse(text).get<std::vector<double>>();
    // Stops the test on a length mismatch, since the loop below indexes both vectors by the size
    // of the first.
    ASSERT_EQ(quick.size(), full.size()) << text;
    for (size_t i = 0; i < quick.size(); ++i) {
      // Bit for bit, so that the sign of a zero counts too.
      EXPECT_EQ(std::bit_cast<uint64_t>(quick[i]), std::bit_cast<uint64_t>(full[i])) << text << " #" << i;
    }
  }
  // Not all of these are broken JSON: "1", a quoted number and a nested array are valid but are no
  // flat list of numbers. 1e400 is well formed but too large for a double.
  const char* declined[] = {"",        "[",     "[1,]",  "[,1]",   "[01]",           "[1.]",  "[.5]",
                            "[+1]",    "[1e]",  "[nan]", "[inf]",  "[1e400]",        "[1] x", "1",
                            "[\"1\"]", "[[1]]", "[1 2]", "[0x10]", "\xEF\xBB\xBF[1]"};
  for (const char* text : declined) {
    std::vector<double> quick;
    EXPECT_FALSE(read_plain_number_array(text, quick)) << text;
  }
}

TEST(NumberArrayTest, FixedBufferKeepsWhatFitsAndCountsTheRest) {
  struct Case {
    const char* text;
    bool accepted;
    size_t count;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"[]", true, 0, {}},
      {"[1.5, 2]", true, 2, {1.5, 2}},
      {"[1,2,3]", true, 3, {1, 2, 3}},
      {"[1,2,3,4,5]", true, 5, {1, 2, 3}},
      {"[1,2,3,4,x]", false, 0, {}},  // checked past the buffer too
      {"[1,2,3,4,5", false, 0, {}},
  };
  for (const Case& c : cases) {
    std::array<double, 3> buffer{};
    size_t count = 0;
    EXPECT_EQ(read_plain_number_array(c.text, buffer, count), c.accepted) << c.text;
    // After a refusal neither the count nor the buffer contents are checked, so callers shouldn't
    // rely on them.
    if (!c.accepted) continue;
    EXPECT_EQ(count, c.count) << c.text;
    // The count can exceed the buffer: five numbers give a count of 5 with three kept. Without
    // std::min the end iterator would lie two places past the array.
    EXPECT_EQ(std::vector<double>(buffer.begin(), buffer.begin() + std::min(count, buffer.size())), c.kept) << c.text;
  }
}

}  // namespace
}  // namespace travik::srs
