// Catalog entries as they travel: optional description, required members,
// extra members dropped, and every hostile value refused one entry at a
// time while the good entries of the same catalog stay.
#include "app/features/plugins/plugin_catalog_entry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace travik::features::plugins {
namespace {

using nlohmann::json;

// Base64 writes 64 bytes as 21 full groups of four characters plus two characters and "==": 86 + 2
// = 88 characters. The refused signatures below are measured against this length.
const std::string kSignature = std::string(86, 'A') + "==";  // 64 zero bytes
const std::string kDigest = std::string(64, 'a');

// The one complete entry the tests start from. It is returned by value, so a test can break a
// member of its copy without touching the next case.
json good() {
  return json{{"plugin_sku", "com.example.review"},
              {"title", "Review helper"},
              {"description", "Helps"},
              {"version", "1.0.0"},
              {"artifact_object_path", "review/1.0.0/plugin.wasm"},
              {"artifact_sha256", kDigest},
              {"ed25519_signature", kSignature},
              {"signing_key_id", "test-key"}};
}

TEST(PluginCatalogEntryTest, DescriptionIsOptionalAndExtraMembersAreDropped) {
  // A missing description and an explicit null must both decode to no description, and encoding
  // must then leave the member out instead of writing null.
  for (const bool as_null : {false, true}) {
    json value = good();
    value.erase("description");
    if (as_null) value["description"] = nullptr;
    auto entry = decode_catalog_entry(value);
    ASSERT_TRUE(entry) << entry.error();
    EXPECT_FALSE(entry->description);
    EXPECT_EQ(encode_catalog_entry(*entry).find("description"), std::string::npos);
  }
  json extra = good();
  extra["homepage"] = "https://example.org";
  auto entry = decode_catalog_entry(extra);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(*entry->description, "Helps");
  // This json type keeps object members sorted by name, so the comparison ignores their order in
  // the text. It proves that "homepage" is gone and that nothing else changed.
  EXPECT_EQ(json::parse(encode_catalog_entry(*entry)), good());
  // The order needs its own check on the raw text: sorted by name, the text would begin with
  // "artifact_object_path" instead.
  EXPECT_EQ(encode_catalog_entry(*entry).rfind("{\"plugin_sku\":", 0), 0u);  // members in order
}

TEST(PluginCatalogEntryTest, HostileOrIncompleteEntriesAreRefused) {
  struct Case {
    const char* what;
    const char* member;
    json value;  // discarded: the member is removed
  };
  // The malformed values are near misses, so that one rule at a time is tested. 84 letters are
  // valid base64 for 63 bytes, and the signatures with a space or an underscore keep the right 88
  // characters (1 + 85 + 2), so a length check alone would let them through.
  const Case cases[] = {
      {"no signing key id", "signing_key_id", json(json::value_t::discarded)},
      {"numeric title", "title", json(5)},
      {"null version", "version", json(nullptr)},
      {"sku with a slash", "plugin_sku", json("../evil")},
      {"short digest", "artifact_sha256", json(std::string(63, 'a'))},
      {"digest not hex", "artifact_sha256", json(std::string(63, 'a') + "g")},
      {"signature of 63 bytes", "ed25519_signature", json(std::string(84, 'A'))},
      {"signature with white space", "ed25519_signature", json(" " + std::string(85, 'A') + "==")},
      {"signature in url-safe base64", "ed25519_signature", json(std::string(85, 'A') + "_==")},
      {"parent segment", "artifact_object_path", json("../secrets/plugin.wasm")},
      {"inner parent", "artifact_object_path", json("a/../b.wasm")},
      {"leading slash", "artifact_object_path", json("/etc/passwd")},
      {"percent", "artifact_object_path", json("a%2e%2e/b.wasm")},
      {"query", "artifact_object_path", json("a.wasm?x=1")},
      {"fragment", "artifact_object_path", json("a.wasm#x")},
      {"scheme", "artifact_object_path", json("https://evil.example/a.wasm")},
      {"empty", "artifact_object_path", json("")},
      {"double slash", "artifact_object_path", json("a//b.wasm")},
  };
  for (const auto& c : cases) {
    json value = good();
    // A discarded value is no JSON content and cannot be assigned as a member, so it serves as the
    // mark for removal.
    if (c.value.is_discarded()) {
      value.erase(c.member);
    } else {
      value[c.member] = c.value;
    }
    EXPECT_FALSE(decode_catalog_entry(value)) << c.what;
  }
  EXPECT_FALSE(decode_catalog_entry(json::array()));
}

TEST(PluginCatalogEntryTest, ACatalogKeepsItsGoodEntriesAndRefusesBadDocuments) {
  json bad = good();
  bad["artifact_object_path"] = "../x.wasm";
  json markup = good();
  markup["plugin_sku"] = "com.example.markup";
  markup["title"] = "<img src=x onerror=alert(1)>";
  // Four elements go in: the good entry and the markup one are kept in their order, as entries 0
  // and 1, while the bad path and the bare number 7 are refused one by one.
  auto decoded = decode_catalog(json::array({good(), bad, 7, markup}).dump());
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->entries.size(), 2u);
  EXPECT_EQ(decoded->entries[1].title, "<img src=x onerror=alert(1)>");  // kept as text
  EXPECT_EQ(decoded->refused.size(), 2u);

  EXPECT_FALSE(decode_catalog("not json"));
  // Valid JSON, but the outermost value must be an array, so the document fails as a whole.
  EXPECT_FALSE(decode_catalog(R"({"plugins":[]})"));
  // 200 nested arrays are well-formed and have an array on the outside, yet the whole document is
  // refused, unlike the number 7 above, which costs only its own entry.
  EXPECT_FALSE(decode_catalog(std::string(200, '[') + std::string(200, ']')));
}

}  // namespace
}  // namespace travik::features::plugins
