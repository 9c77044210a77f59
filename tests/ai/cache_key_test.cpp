/*
 * Fixes the cache key of a model request: the JSON text built from its settings and messages, and
 * the hash for the same arguments. One worked example pins both exactly, and the other tests vary
 * one input at a time to show which differences give a new key. A change that breaks the exact
 * strings also changes the keys of requests that stayed the same.
 */
#include "core/ai/cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::ai {
namespace {

std::string key(std::vector<RoleContent> messages, std::string model = "m", bool json_mode = false,
                float temperature = 0.7f, std::uint64_t max_tokens = 4096) {
  return cache_hash(model, messages, json_mode, temperature, max_tokens);
}

TEST(CacheKey, WorkedExample) {
  const std::vector<RoleContent> messages = {{"user", " hi\n"}};
  const std::string text = cache_key_text("m", messages, false, 0.7f, 4096);
  EXPECT_EQ(
      text,
      R"({"json_mode":false,"max_tokens":4096,"messages":[["user","hi"]],"model":"m","temperature":"0.70","v":"ckey-v1"})");
  EXPECT_EQ(text.size(), 111u);
  EXPECT_EQ(cache_hash("m", messages, false, 0.7f, 4096),
            "df18efa10bb67b4ccafb67122face84c878c6d658a3f78ef6ca36ccad1e74e7f");
}

// 0.705f is stored slightly below 0.705 and so gives 0.70, while 0.125 and 0.375 are exact ties
// that go to the even digit, 0.12 and 0.38.
TEST(CacheKey, TemperatureTextRoundsTheExactBinaryValue) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.7f, "0.70"},   {0.2f, "0.20"},   {1.0f, "1.00"},   {0.705f, "0.70"},
               {0.706f, "0.71"}, {0.125f, "0.12"}, {0.375f, "0.38"}, {0.0f, "0.00"}};
  for (const Case& c : cases) EXPECT_EQ(temperature_text(c.value), c.text) << c.value;
}

TEST(CacheKey, WhatChangesTheKey) {
  const std::string base = key({{"user", "hello world"}});
  EXPECT_EQ(key({{"user", "\n\t hello world \xC2\xA0\n"}}), base);  // outer white space, no-break space included
  EXPECT_NE(key({{"user", "hello  world"}}), base);
  // The role is compared as it stands, without the trimming the content gets.
  EXPECT_NE(key({{"user ", "hello world"}}), base);
  EXPECT_NE(key({{"user", "hello world"}}, "M"), base);
  EXPECT_NE(key({{"user", "hello world"}}, "m", true), base);
  // 0.704 and 0.7 both become the text 0.70, so they share a key.
  EXPECT_EQ(key({{"user", "hello world"}}, "m", false, 0.704f), base);
  EXPECT_NE(key({{"user", "hello world"}}, "m", false, 0.71f), base);
  EXPECT_NE(key({{"user", "hello world"}}, "m", false, 0.7f, 0), base);
  EXPECT_EQ(key({}).size(), 64u);
}

TEST(CacheKey, StringEscapes) {
  // The closing z keeps the tab before it from being trimmed as outer white space.
  const std::vector<RoleContent> messages = {{"user", "a\x1f\"\\/\x7f\xC3\xA9\b\f\r\tz"}};
  const std::string text = cache_key_text("m", messages, false, 0.7f, 1);
  // Control characters, quotes and backslashes are escaped; the slash, 0x7F and UTF-8 bytes stay
  // raw.
  EXPECT_NE(text.find(R"(["user","a\u001f\"\\/)"
                      "\x7f\xC3\xA9"
                      R"(\b\f\r\tz"])"),
            std::string::npos)
      << text;
  EXPECT_NE(cache_key_text("m", {}, true, 0.7f, 1).find(R"("messages":[],)"), std::string::npos);
}

}  // namespace
}  // namespace travik::ai
