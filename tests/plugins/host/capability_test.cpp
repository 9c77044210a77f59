/*
 * Checks the text forms of plugin data: capability lists as JSON, signatures as base64 and content
 * digests as hex, plus the rule that marks a plugin row as a WASM artifact. Malformed text gives
 * no value rather than a partial one, while an empty list or signature is a valid value. Lists and
 * signatures are also written and read back, so both directions have to agree.
 */
#include "core/plugins/capability.h"

#include <gtest/gtest.h>

#include "core/plugins/artifact_text.h"

namespace travik::plugins {
namespace {

using Kind = CapabilityV1::Kind;

TEST(CapabilityList, ReadsWhitespaceMemberOrderAndExtraMembers) {
  EXPECT_EQ(read_capability_list("[]"), std::vector<CapabilityV1>{});
  EXPECT_EQ(read_capability_list("  [ ]  "), std::vector<CapabilityV1>{});
  auto list = read_capability_list(R"([{"hosts":["x"],"kind":"Network"},{"kind":"ReadCards","note":1}])");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<CapabilityV1>{CapabilityV1::network({"x"}), CapabilityV1::simple(Kind::ReadCards)}));
}

TEST(CapabilityList, RefusesTheWholeListOnAnyMalformedElement) {
  // Two rows put a bad element after a good one, so a reader that merely skipped the bad one would
  // fail here. 4294967296 is 2^32, one more than 32 unsigned bits hold.
  const char* refused[] = {
      R"([{"kind":"readcards"}])",
      R"([{"kind":"Network"}])",
      R"([{"kind":"Network","hosts":[1]}])",
      R"([{"kind":"Storage","kb":-1}])",
      R"([{"kind":"Storage","kb":4294967296}])",
      R"([{"kind":"Storage","kb":1.5}])",
      R"({"kind":"ReadCards"})",
      R"([]x)",
      R"([{"kind":"UiPanel"},{"kind":"Telepathy"}])",
      R"([{"kind":"UiPanel"},3])",
      R"([{"note":"no kind"}])",
      "",
  };
  for (const char* text : refused) EXPECT_FALSE(read_capability_list(text).has_value()) << text;
}

TEST(CapabilityList, WritesKindFirstAndReadsBack) {
  std::vector<CapabilityV1> list = {CapabilityV1::network({"a", "b"}), CapabilityV1::storage(512)};
  std::string text = write_capability_list(list);
  EXPECT_EQ(text, R"([{"kind":"Network","hosts":["a","b"]},{"kind":"Storage","kb":512}])");
  EXPECT_EQ(read_capability_list(text), list);
  EXPECT_EQ(write_capability_list({}), "[]");
  EXPECT_EQ(read_capability_list(R"([{"kind":"Storage","kb":4294967295}])"),
            std::vector<CapabilityV1>{CapabilityV1::storage(4294967295u)});
}

TEST(SignatureBase64, EncodesAndDecodesStrictly) {
  EXPECT_EQ(sig_to_b64({'a', 'b', 'c'}), "YWJj");
  EXPECT_EQ(sig_to_b64({0}), "AA==");
  EXPECT_EQ(sig_to_b64({}), "");
  EXPECT_EQ(sig_from_b64("AA=="), std::vector<uint8_t>{0});
  EXPECT_EQ(sig_from_b64("YWJj"), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(sig_from_b64(""), std::vector<uint8_t>{});
  // Padding may be neither missing nor in the middle, and leftover bits must be zero: in AB== the
  // B stands for 1, a bit the single decoded byte has no room for.
  for (const char* bad : {"AA", "AB==", "YW*j", "A===", "AA=A", "YW==YWJj", "YWJ="}) {
    EXPECT_FALSE(sig_from_b64(bad).has_value()) << bad;
  }
  std::vector<uint8_t> bytes;
  // The products wrap at 256, so 7 * 37 = 259 is stored as 3. After 21 groups of three one byte is
  // left over, which brings padding into the round trip.
  for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
  EXPECT_EQ(sig_from_b64(sig_to_b64(bytes)), bytes);
}

TEST(ContentDigest, IsLowercaseHexSha256) {
  auto empty = content_sha256_hex({});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(*content_sha256_hex({'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(WasmArtifact, NeedsExactSourceAndAPath) {
  Plugin row;
  row.source = "wasm";
  row.wasm_path = "plugins/x.wasm";
  EXPECT_TRUE(is_wasm_artifact(row));
  row.source = "WASM";
  EXPECT_FALSE(is_wasm_artifact(row));
  row.source = "built-in";
  EXPECT_FALSE(is_wasm_artifact(row));
  row.source = "wasm";
  row.wasm_path = "";
  EXPECT_FALSE(is_wasm_artifact(row));
}

}  // namespace
}  // namespace travik::plugins
