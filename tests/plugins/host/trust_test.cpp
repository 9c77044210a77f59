/*
 * Checks what must hold before artifact bytes become a plugin: the pinned hash, a signature by a
 * trusted key, the manifest inside the bytes and the host ABI range. The tests put a manifest into
 * a ready-made test plugin, then sign and pin the result, so that a refusal can be traced to what
 * a case changed. One publisher key is shared through the fixture, and a second key plays the
 * signer nobody trusts. The remaining tests read the settings schema from manifest text, load
 * trusted keys from base64 and decide whether a signed revocation list may be applied.
 */
#include "core/plugins/trust.h"

#include <gtest/gtest.h>

#include "core/plugins/artifact_manifest.h"
#include "core/plugins/revocation.h"
#include "tests/support/plugins/test_plugins.h"

namespace travik::plugins {
namespace {

using testing::Bytes;
using testing::PublisherKey;

class TrustTest : public ::testing::Test {
 protected:
  // The manifest is part of the bytes that are hashed and signed, so it has to go in before either
  // is done.
  Bytes artifact(const std::string& manifest) {
    return testing::with_manifest(testing::read_test_plugin("review_plugin"), manifest);
  }
  Bytes good_artifact() {
    return artifact(testing::manifest_json("com.example.review", "1.2.0", {"on_before_review"}, {"ReadCards"}));
  }
  // Pins the digest of exactly these bytes. Id and version default to those of good_artifact, so a
  // test can change what the listing claims while the hash still matches.
  ListingPin pin_for(const Bytes& bytes, std::string id = "com.example.review", std::string version = "1.2.0") {
    return ListingPin{std::move(id), std::move(version), testing::sha256_hex(bytes)};
  }
  // An accepted artifact gives "<verified>", which matches none of the expected refusals and so
  // fails the comparison.
  std::string refusal(const Bytes& bytes, const Bytes& signature, const ListingPin& pin, const TrustedKeys& keys) {
    auto result = verify_and_load(bytes, signature, pin, keys);
    return result ? "<verified>" : result.error().message;
  }

  PublisherKey publisher_;
  // Must stay below publisher_: members are initialised in the order they are declared, and this
  // one reads the public key.
  TrustedKeys keys_{std::vector<PublicKey>{publisher_.public_key()}};
};

TEST_F(TrustTest, VerifiedArtifactCarriesItsManifestAndFingerprint) {
  Bytes bytes = good_artifact();
  auto verified = verify_and_load(bytes, publisher_.sign(bytes), pin_for(bytes), keys_);
  ASSERT_TRUE(verified.has_value()) << verified.error().message;
  EXPECT_EQ(verified->plugin().manifest().id, "com.example.review");
  EXPECT_EQ(verified->plugin().manifest().hooks, std::vector<HookType>{HookType::OnBeforeReview});
  TrustInfo trust = verified->trust_info();
  // The fingerprint tells which key vouched for the artifact; it is not a digest of the artifact.
  EXPECT_EQ(trust.fingerprint, key_fingerprint(publisher_.public_key()));
  EXPECT_TRUE(trust.signature_verified);
  EXPECT_EQ(trust.capabilities, std::vector<CapabilityV1>{CapabilityV1::simple(CapabilityV1::Kind::ReadCards)});
  EXPECT_EQ(trust.runtime, RuntimeStatus::loaded());
}

TEST_F(TrustTest, Refusals) {
  Bytes bytes = good_artifact();
  Bytes signature = publisher_.sign(bytes);
  // Upper case spells the same digest, so the refusal of this pin shows that pins are compared as
  // lower-case text and not by value.
  std::string upper = testing::sha256_hex(bytes);
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  PublisherKey stranger;
  Bytes tampered = bytes;
  // One flipped bit changes the digest. The old signature no longer fits either, but the hash is
  // compared first, so the answer is kHashMismatch.
  tampered[20] ^= 1;

  struct Case {
    const char* what;
    std::string message;
  };
  // An empty pin counts as a mismatch and does not switch the hash check off. In the two listing
  // cases hash and signature are in order, so the comparison with the manifest is what refuses
  // them.
  const Case cases[] = {
      {"upper-case pin", refusal(bytes, signature, {"com.example.review", "1.2.0", upper}, keys_)},
      {"empty pin", refusal(bytes, signature, {"com.example.review", "1.2.0", ""}, keys_)},
      {"short pin", refusal(bytes, signature, {"com.example.review", "1.2.0", upper.substr(1)}, keys_)},
      {"tampered bytes", refusal(tampered, signature, pin_for(bytes), keys_)},
      {"no keys", refusal(bytes, signature, pin_for(bytes), TrustedKeys{})},
      {"no signature", refusal(bytes, {}, pin_for(bytes), keys_)},
      {"other signer", refusal(bytes, stranger.sign(bytes), pin_for(bytes), keys_)},
      {"listing id", refusal(bytes, signature, pin_for(bytes, "com.example.other"), keys_)},
      {"listing version", refusal(bytes, signature, pin_for(bytes, "com.example.review", "9"), keys_)},
  };
  // Matched with the cases by position, so both arrays must keep the same order and length. No
  // keys, no signature and an unknown signer share one text: the caller cannot tell them apart.
  const std::string expected[] = {
      kHashMismatch,
      kHashMismatch,
      kHashMismatch,
      kHashMismatch,
      kNoTrustedKey,
      kNoTrustedKey,
      kNoTrustedKey,
      "artifact manifest id 'com.example.review' does not match the listing's 'com.example.other'",
      "artifact manifest version '1.2.0' does not match the listing's '9'",
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].message, expected[i]) << cases[i].what;
}

TEST_F(TrustTest, ManifestAndAbiRefusals) {
  // Signs and pins whatever it is given, so hash and signature hold and the refusal has to come
  // from the manifest, the ABI range or the module itself.
  auto refused = [&](const Bytes& bytes) { return refusal(bytes, publisher_.sign(bytes), pin_for(bytes), keys_); };
  // The last two arguments are the lowest and highest ABI the plugin accepts; the host's own
  // version lies outside 2 to 5.
  EXPECT_EQ(refused(artifact(testing::manifest_json("com.example.review", "1.2.0", {}, {}, 2, 5))),
            "plugin requires host ABI in [2, 5]");
  // The plugin file as read has no manifest of its own, which is why artifact() adds one.
  EXPECT_EQ(refused(testing::read_test_plugin("review_plugin")), "plugin artifact has no \"travik.manifest\" section");
  // Dots are in the allowed set, so it is the slash that gets this id refused.
  EXPECT_EQ(refused(artifact(testing::manifest_json("../evil", "1.2.0", {}, {}))),
            "plugin id '../evil' must match [A-Za-z0-9._-]+");
  // An unknown hook refuses the whole plugin; it is not dropped from the list.
  EXPECT_EQ(refused(artifact(
                R"({"id":"com.example.review","version":"1.2.0","hooks":["on_everything"],"abi_min":1,"abi_max":1})")),
            "plugin manifest names an unknown hook: \"on_everything\"");
  // Signed and pinned bytes that are not a valid module.
  Bytes broken = testing::with_manifest({0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05},
                                        testing::manifest_json("com.example.review", "1.2.0", {}, {}));
  // Hash, signature and manifest are all in order, so a trusted signature does not spare the bytes
  // the module check.
  EXPECT_EQ(refused(broken), "plugin artifact is not a WebAssembly module");
}

TEST(ManifestSettingsSchema, ComesFromTheManifestOrIsEmpty) {
  // A manifest that does not hold declares nothing.
  EXPECT_EQ(parse_manifest_settings_schema(R"({"settings_schema":{}})").error().message(),
            "plugin manifest needs \"id\" as a text");
  // The members every case needs, without the braces. Each extra text starts with its own comma,
  // so the "absent" case still gives valid JSON.
  const std::string base = R"("id":"com.example.review","version":"1.0.0","hooks":[],"abi_min":1,"abi_max":1)";
  struct Case {
    const char* what;
    std::string extra;
    std::string schema;  // or the refusal
    bool refused;
  };
  // An accepted schema is written out again with its keys sorted: "type" goes in first and comes
  // out last. Leaving the member out gives "{}", but an explicit null is refused and not read as
  // absent.
  const Case cases[] = {
      {"absent", "", "{}", false},
      {"declared", R"(,"settings_schema":{"type":"object","properties":{"deck":{}},"required":["deck"]})",
       R"({"properties":{"deck":{}},"required":["deck"],"type":"object"})", false},
      {"a text", R"(,"settings_schema":"{\"type\":\"object\"}")",
       "plugin manifest needs \"settings_schema\" as a JSON object", true},
      {"a list", R"(,"settings_schema":[])", "plugin manifest needs \"settings_schema\" as a JSON object", true},
      {"null", R"(,"settings_schema":null)", "plugin manifest needs \"settings_schema\" as a JSON object", true},
  };
  for (const Case& c : cases) {
    const std::string text = "{" + base + c.extra + "}";
    auto schema = parse_manifest_settings_schema(text);
    if (c.refused) {
      ASSERT_FALSE(schema.has_value()) << c.what;
      EXPECT_EQ(schema.error().message(), c.schema) << c.what;
      // An install of such bytes is refused alike.
      auto manifest = parse_manifest_json(text);
      ASSERT_FALSE(manifest.has_value()) << c.what;
      EXPECT_EQ(manifest.error().message(), c.schema) << c.what;
    } else {
      ASSERT_TRUE(schema.has_value()) << c.what << ": " << schema.error().message();
      EXPECT_EQ(*schema, c.schema) << c.what;
    }
  }
}

TEST_F(TrustTest, TrustedKeysFromConfiguration) {
  auto keys = TrustedKeys::from_base64({publisher_.public_b64()});
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(keys->keys(), keys_.keys());
  // No keys at all is a valid configuration. It gives a set with which nothing verifies, as the
  // "no keys" case above shows.
  EXPECT_TRUE(TrustedKeys::from_base64({}).value().empty());
  // "AAAA" is well-formed base64 for three bytes, so decoding alone does not make a key. The last
  // entry is a good key with more text after it.
  for (const std::string& bad : std::vector<std::string>{"", "AAAA", "not base64!", publisher_.public_b64() + "AAAA"}) {
    auto refused = TrustedKeys::from_base64({bad});
    ASSERT_FALSE(refused.has_value()) << bad;
    EXPECT_EQ(refused.error().kind(), TravikError::Kind::InvalidInput);
  }
}

TEST_F(TrustTest, RevocationCandidates) {
  // The double braces matter: each {{key, value}} makes an object, and the two objects make an
  // array. With single braces the JSON library would build one object holding both keys.
  nlohmann::json revoked = {{{"plugin_id", "com.example.bad"}}, {{"content_sha256", std::string(64, 'a')}}};
  std::string list = publisher_.signed_revocation_list(7, revoked);
  PublisherKey stranger;

  // The applied version is an inclusive floor: version 7 passes against 7, so the list in force
  // can be checked again, while against 8 it counts as rolled back.
  RevocationCheck applied = check_revocation_candidate(list, 7, keys_);
  EXPECT_TRUE(applied.applied);
  EXPECT_EQ(applied.new_version, 7u);
  // Only the entry with a plugin id shows up here. The entry with a content hash takes effect
  // through block_reason, tested at the end.
  EXPECT_EQ(applied.revoked_ids, std::vector<std::string>{"com.example.bad"});
  EXPECT_EQ(applied.signed_json, list);
  EXPECT_EQ(applied.error, "");

  struct Case {
    std::optional<std::string> candidate;
    // The lowest version that is still accepted; 0 lets any version through.
    uint64_t cached_version;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, 0, "revocation list unavailable (no fetch, no cache)"},
      {"not json", 0, "revocation list rejected: no trusted key verifies this revocation list"},
      {stranger.signed_revocation_list(9, revoked), 0,
       "revocation list rejected: no trusted key verifies this revocation list"},
      {list, 8,
       "revocation list rejected: revocation list rolled back: offered version 7 is below the applied floor 8"},
  };
  for (const auto& c : cases) {
    RevocationCheck check = check_revocation_candidate(c.candidate, c.cached_version, keys_);
    EXPECT_FALSE(check.applied);
    // A refusal reports version 0 and not the cached one, so a caller has to look at applied
    // before it stores new_version, or it would lower its own floor.
    EXPECT_EQ(check.new_version, 0u);
    EXPECT_TRUE(check.revoked_ids.empty());
    EXPECT_EQ(check.signed_json, "");
    EXPECT_EQ(check.error, c.error);
  }
  // With no trusted key, even a well-signed list is rejected.
  EXPECT_EQ(check_revocation_candidate(list, 0, TrustedKeys{}).error,
            "revocation list rejected: no trusted key verifies this revocation list");

  // A listed id or a listed hash is enough to block. The second check has an unlisted id with a
  // listed hash, so the same bytes stay blocked under another name.
  auto verified = verify_revocation_list(list, keys_).value();
  EXPECT_TRUE(verified.block_reason("com.example.bad", "").has_value());
  EXPECT_TRUE(verified.block_reason("com.example.fine", std::string(64, 'a')).has_value());
  EXPECT_FALSE(verified.block_reason("com.example.fine", std::string(64, 'b')).has_value());
}

}  // namespace
}  // namespace travik::plugins
