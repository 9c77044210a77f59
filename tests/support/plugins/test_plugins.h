// The WebAssembly test plugins (compiled from tests/fixtures/plugins/*.wat
// by the build), a manifest section to append to them as a publisher's
// packaging step does, and a publisher key pair that signs artifacts and
// revocation lists. Header-only; a test using the plugins is given
// TRAVIK_TEST_PLUGIN_DIR by tests/CMakeLists.txt.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/plugins/artifact_text.h"

namespace travik::testing {

using Bytes = std::vector<uint8_t>;

#ifdef TRAVIK_TEST_PLUGIN_DIR
inline Bytes read_test_plugin(const std::string& name) {
  std::ifstream in(std::string(TRAVIK_TEST_PLUGIN_DIR) + "/" + name + ".wasm", std::ios::binary);
  // Fails loudly here, since a missing file would otherwise read as an empty module.
  if (!in) throw std::runtime_error("test plugin not built: " + name);
  // Stream buffer iterators copy every byte, including those that formatted reading would skip as
  // whitespace.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
#endif

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02. The loop body runs before its test, so 0 still yields one byte.
inline void append_leb128(Bytes& out, uint32_t value) {
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    out.push_back(byte);
  } while (value != 0);
}

// The module with a custom section "travik.manifest" holding `manifest`.
inline Bytes with_manifest(Bytes module, const std::string& manifest) {
  const std::string_view name = "travik.manifest";
  // Built apart from the module because the section's size has to be written before its content.
  // With a 100-byte manifest that is 1 length byte, 15 name bytes and 100 more, so 116.
  Bytes content;
  append_leb128(content, static_cast<uint32_t>(name.size()));
  content.insert(content.end(), name.begin(), name.end());
  content.insert(content.end(), manifest.begin(), manifest.end());
  // Section id 0 marks a custom section, which WebAssembly allows after any other, so appending
  // keeps the module well formed. The manifest text is not checked, which lets tests embed a
  // broken one.
  module.push_back(0);
  append_leb128(module, static_cast<uint32_t>(content.size()));
  module.insert(module.end(), content.begin(), content.end());
  return module;
}

inline std::string manifest_json(const std::string& id, const std::string& version,
                                 const std::vector<std::string>& hooks, const std::vector<std::string>& capabilities,
                                 uint32_t abi_min = 1, uint32_t abi_max = 1,
                                 const nlohmann::json& settings_schema = nullptr) {
  nlohmann::json caps = nlohmann::json::array();
  // The inner braces make an object of one pair, so "ReadCards" turns into {"kind": "ReadCards"}.
  for (const auto& kind : capabilities) caps.push_back({{"kind", kind}});
  nlohmann::json manifest{{"id", id},
                          {"name", id + " name"},
                          {"version", version},
                          {"author", "Tester"},
                          {"description", "a test plugin"},
                          {"hooks", hooks},
                          {"capabilities", caps},
                          {"abi_min", abi_min},
                          {"abi_max", abi_max}};
  // A null schema leaves the member out entirely instead of writing null.
  if (!settings_schema.is_null()) manifest["settings_schema"] = settings_schema;
  return manifest.dump();
}

inline std::string sha256_hex(const Bytes& bytes) { return plugins::content_sha256_hex(bytes).value(); }

class PublisherKey {
 public:
  PublisherKey() {
    // Must come before any other libsodium call. It returns 1 when the library is already
    // initialised, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(public_key_.data(), secret_key_.data());
  }

  Bytes sign(std::string_view message) const {
    Bytes signature(crypto_sign_BYTES);
    // Ed25519 signatures have a fixed length, so the buffer is sized up front and no length is
    // asked for.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secret_key_.data());
    return signature;
  }
  Bytes sign(const Bytes& bytes) const {
    return sign(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  std::string public_b64() const { return plugins::sig_to_b64(Bytes(public_key_.begin(), public_key_.end())); }
  const std::array<uint8_t, crypto_sign_PUBLICKEYBYTES>& public_key() const { return public_key_; }

  // A published revocation list signed with this key.
  std::string signed_revocation_list(uint64_t version, const nlohmann::json& revoked) const {
    // The payload is serialised once and embedded as a string, so a reader can verify exactly the
    // bytes that were signed; as a nested object it might be written out differently.
    std::string payload = nlohmann::json{{"version", version}, {"revoked", revoked}}.dump();
    return nlohmann::json{{"payload", payload}, {"signature", plugins::sig_to_b64(sign(payload))}}.dump();
  }

 private:
  // Each PublisherKey object gets its own random pair, so a second one serves as a wrong key in
  // tests.
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> public_key_{};
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> secret_key_{};
};

}  // namespace travik::testing
