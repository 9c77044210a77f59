/*
 * Turns artifact bytes into a runnable plugin, or into a refusal that gives the first check that
 * failed. verify_and_load checks digest and signature through signing_key, then the manifest
 * against the listing, then the ABI range, and compiles last. The order matters: the manifest is
 * parsed and the module compiled only from bytes a trusted key has signed. On success the plugin
 * host and the key's fingerprint move into the VerifiedPlugin.
 */
#include "core/plugins/trust.h"

#include <fmt/format.h>

#include "core/plugins/artifact_manifest.h"
#include "core/plugins/artifact_text.h"
#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm_plugin_host.h"

namespace travik::plugins {

namespace detail {

// VerifiedPlugin has a private constructor and names this struct as a friend. It must stay in the
// named detail namespace, since one in the unnamed namespace would be a different type without
// that access.
struct TrustedPluginMaker {
  static VerifiedPlugin make(std::unique_ptr<TravikPlugin> plugin, std::string fingerprint) {
    return VerifiedPlugin(std::move(plugin), std::move(fingerprint));
  }
};

}  // namespace detail

namespace {

std::unexpected<TrustError> refuse(std::string message) {
  return std::unexpected<TrustError>(TrustError{std::move(message)});
}

// The manifest must name the listing's plugin and version.
std::optional<std::string> manifest_mismatch(const PluginManifest& manifest, const ListingPin& pin) {
  if (manifest.id != pin.plugin_id) {
    return fmt::format("artifact manifest id '{}' does not match the listing's '{}'", manifest.id, pin.plugin_id);
  }
  if (manifest.version != pin.version) {
    return fmt::format("artifact manifest version '{}' does not match the listing's '{}'", manifest.version,
                       pin.version);
  }
  return std::nullopt;
}

}  // namespace

bool constant_time_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // XOR leaves zero only for equal characters and OR keeps any bit once set, so the loop has no
  // early exit and its length does not show where the texts differ. Letter case counts here: "ab"
  // and "AB" are unequal.
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::expected<std::string, TrustError> signing_key(const std::vector<uint8_t>& bytes,
                                                   const std::vector<uint8_t>& signature,
                                                   const std::string& content_sha256, const TrustedKeys& keys) {
  auto digest = content_sha256_hex(bytes);
  if (!digest) return refuse(kHashFailed);
  if (!constant_time_equal(*digest, content_sha256)) return refuse(kHashMismatch);
  // The signature covers the raw artifact bytes, not their hex digest; the view passes them on
  // without a copy.
  std::string_view message(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto fingerprint = keys.verify(message, signature);
  if (!fingerprint) return refuse(kNoTrustedKey);
  return std::move(*fingerprint);
}

std::expected<VerifiedPlugin, TrustError> verify_and_load(const std::vector<uint8_t>& bytes,
                                                          const std::vector<uint8_t>& signature, const ListingPin& pin,
                                                          const TrustedKeys& keys) {
  auto fingerprint = signing_key(bytes, signature, pin.content_sha256, keys);
  if (!fingerprint) return std::unexpected(fingerprint.error());

  auto manifest = read_artifact_manifest(bytes);
  if (!manifest) return refuse(manifest.error().message());
  if (auto mismatch = manifest_mismatch(*manifest, pin)) return refuse(*mismatch);
  // Both ends are inclusive. With a host version of 1, the ranges [1, 1] and [1, 3] pass and [2,
  // 3] is refused.
  if (kHostAbiVersion < manifest->abi_min || kHostAbiVersion > manifest->abi_max) {
    return refuse(fmt::format("plugin requires host ABI in [{}, {}]", manifest->abi_min, manifest->abi_max));
  }

  auto module = wasm::compile_module(bytes);
  if (!module) return refuse("plugin module does not compile: " + module.error().message);
  // The manifest is moved away here, so every check that reads it has to come earlier.
  auto host = std::make_unique<WasmPluginHost>(std::move(*manifest), std::move(*module));
  return detail::TrustedPluginMaker::make(std::move(host), std::move(*fingerprint));
}

}  // namespace travik::plugins
