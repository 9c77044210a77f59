/*
 * Decides whether a signed revocation document may be applied, and answers whether a given plugin
 * is blocked by a list. A candidate text passes from check_revocation_candidate to
 * verify_revocation_list, which checks the signature over the payload text before read_payload
 * parses that text. The list's version is compared with the caller's floor only after both have
 * succeeded. Nothing is kept between calls, so the caller has to hold on to the applied version
 * and list.
 */
#include "core/plugins/revocation.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/plugins/artifact_text.h"
#include "core/store/types/bounded_json.h"

namespace travik::plugins {

namespace {

using Json = nlohmann::json;

std::unexpected<RevocationError> refuse(std::string message) {
  return std::unexpected<RevocationError>(RevocationError{std::move(message)});
}

// The flag is set here but never cleared, so one flag can gather the outcome of several members.
// An absent member gives none and leaves the flag alone, while a null, a number or "" sets it.
std::optional<std::string> optional_text(const Json& object, const char* name, bool& bad) {
  auto member = object.find(name);
  if (member == object.end()) return std::nullopt;
  if (!member->is_string() || member->get_ref<const std::string&>().empty()) {
    bad = true;
    return std::nullopt;
  }
  return member->get<std::string>();
}

std::expected<RevocationList, RevocationError> read_payload(std::string_view text) {
  auto malformed = [] { return refuse("revocation list content is malformed"); };
  Json payload = parse_bounded_json_or_discarded(text);
  // A discarded value is not an object, so this one test also covers text that could not be
  // parsed.
  if (!payload.is_object()) return malformed();
  auto version = payload.find("version");
  auto revoked = payload.find("revoked");
  // Only a non-negative whole number passes: 3 is accepted, while -1, 3.5 and "3" make the list
  // malformed.
  if (version == payload.end() || !version->is_number_unsigned()) return malformed();
  if (revoked == payload.end() || !revoked->is_array()) return malformed();
  RevocationList list;
  list.version = version->get<uint64_t>();
  for (const auto& element : *revoked) {
    if (!element.is_object()) return malformed();
    bool bad = false;
    auto id = optional_text(element, "plugin_id", bad);
    auto hash = optional_text(element, "content_sha256", bad);
    // One bad element rejects the whole list instead of being skipped, so a list is never applied
    // in part. {"plugin_id":"a"} becomes the entry {"a", ""}; {} and {"plugin_id":""} are both
    // malformed.
    if (bad || (!id && !hash)) return malformed();
    list.entries.push_back(RevocationEntry{id.value_or(""), hash.value_or("")});
  }
  return list;
}

// Hexadecimal digests name the same bytes in either case.
bool same_digest(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because std::equal reads as many characters from b as a has.
  // The casts are needed since std::tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

RevocationCheck unapplied(std::string error) {
  RevocationCheck check;
  check.error = std::move(error);
  return check;
}

}  // namespace

std::vector<std::string> RevocationList::revoked_ids() const {
  std::vector<std::string> ids;
  for (const auto& entry : entries) {
    if (!entry.plugin_id.empty()) ids.push_back(entry.plugin_id);
  }
  return ids;
}

std::optional<std::string> RevocationList::block_reason(const std::string& plugin_id,
                                                        const std::string& content_sha256) const {
  // An empty field means the entry does not name that property, so it must not be compared;
  // otherwise an id-only entry would match a plugin passed with an empty digest. The first
  // matching entry gives the reason, and within an entry the id is tried before the digest.
  for (const auto& entry : entries) {
    if (!entry.plugin_id.empty() && entry.plugin_id == plugin_id) {
      return fmt::format("plugin id '{}' is revoked by revocation list v{}", plugin_id, version);
    }
    if (!entry.content_sha256.empty() && same_digest(entry.content_sha256, content_sha256)) {
      return fmt::format("plugin artifact {} is revoked by revocation list v{}", content_sha256, version);
    }
  }
  return std::nullopt;
}

std::expected<RevocationList, RevocationError> verify_revocation_list(std::string_view signed_json,
                                                                      const TrustedKeys& keys) {
  // Anything that is not a signed document carries no verifiable signature.
  Json document = parse_bounded_json_or_discarded(signed_json);
  if (!document.is_object()) return refuse(kRevocationNoTrustedKey);
  auto payload = document.find("payload");
  auto signature = document.find("signature");
  if (payload == document.end() || !payload->is_string() || signature == document.end() || !signature->is_string()) {
    return refuse(kRevocationNoTrustedKey);
  }
  auto signature_bytes = sig_from_b64(signature->get_ref<const std::string&>());
  // This is the string after JSON unescaping, and the same bytes are verified and then parsed, so
  // what is read is exactly what was signed.
  const std::string& payload_text = payload->get_ref<const std::string&>();
  if (!signature_bytes || !keys.verify(payload_text, *signature_bytes)) return refuse(kRevocationNoTrustedKey);
  return read_payload(payload_text);
}

RevocationCheck check_revocation_candidate(const std::optional<std::string>& candidate, uint64_t cached_version,
                                           const TrustedKeys& keys) {
  if (!candidate) return unapplied(kRevocationUnavailable);
  auto list = verify_revocation_list(*candidate, keys);
  if (!list) return unapplied("revocation list rejected: " + list.error().message);
  // An equal version passes, so the list already applied can be applied again. With a floor of 5,
  // versions 5 and 6 are accepted and 4 is refused.
  if (list->version < cached_version) {
    return unapplied(fmt::format(
        "revocation list rejected: revocation list rolled back: offered version {} is below the applied floor {}",
        list->version, cached_version));
  }
  RevocationCheck check;
  check.applied = true;
  check.new_version = list->version;
  check.revoked_ids = list->revoked_ids();
  check.signed_json = *candidate;
  // The move comes last because the version and the ids above are still read from the list.
  check.list = std::move(*list);
  return check;
}

}  // namespace travik::plugins
