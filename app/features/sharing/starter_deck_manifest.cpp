/*
 * Locates and reads the starter-deck manifest and checks a deck's address and digest against what
 * is expected. Parsing is all or nothing: the first problem becomes a text naming the key and the
 * place, and no partial manifest is returned. The parser takes deck URLs as plain strings, so a
 * caller has to run check_deck_url before fetching one and check_deck_digest once the file's
 * digest is known. The functions share no state.
 */
#include "starter_deck_manifest.h"

#include <nlohmann/json.hpp>

#include "core/store/types/bounded_json.h"
#include "text_search.h"
#include "url_origin.h"
#include "core/store/types/ascii_case.h"

namespace travik::features::sharing {
namespace {

using Json = nlohmann::json;
using Reason = std::unexpected<std::string>;

// The returned pointer leads into `object`, so it is valid only while that JSON value lives
// unchanged. `where` serves the message alone, as in: missing key "url" in deck "gre".
std::expected<const Json*, std::string> member(const Json& object, const std::string& key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) return Reason("missing key \"" + key + "\" in " + where);
  return &*found;
}

std::expected<std::string, std::string> string_at(const Json& object, const std::string& key,
                                                  const std::string& where) {
  auto value = member(object, key, where);
  if (!value) return Reason(value.error());
  if (!(*value)->is_string()) return Reason("\"" + key + "\" in " + where + " is not a string");
  return (*value)->get<std::string>();
}

std::expected<int64_t, std::string> integer_at(const Json& object, const std::string& key, const std::string& where) {
  auto value = member(object, key, where);
  if (!value) return Reason(value.error());
  // A number written with a fraction, such as 3.0, is stored as floating point and refused here.
  if (!(*value)->is_number_integer()) return Reason("\"" + key + "\" in " + where + " is not an integer");
  // The parser keeps large positive numbers as unsigned. 9223372036854775808 is one above
  // INT64_MAX and would turn negative in the conversion below, so it is refused first.
  if ((*value)->is_number_unsigned() && (*value)->get<uint64_t>() > uint64_t{INT64_MAX}) {
    return Reason("\"" + key + "\" in " + where + " is out of range");
  }
  return (*value)->get<int64_t>();
}

std::expected<StarterDeckEntry, std::string> parse_entry(const Json& value, const std::string& subject) {
  const std::string where = "deck \"" + subject + "\"";
  if (!value.is_object()) return Reason(where + " is not an object");
  StarterDeckEntry entry;
  auto url = string_at(value, "url", where);
  auto size = integer_at(value, "size_bytes", where);
  auto sha = string_at(value, "sha256", where);
  auto version = integer_at(value, "version", where);
  auto cards = integer_at(value, "card_count", where);
  auto name = string_at(value, "display_name", where);
  // All six fields are read before any error is looked at, and the list follows the reading order.
  // If both size_bytes and version are missing, the text names size_bytes.
  for (const std::string* error :
       {url ? nullptr : &url.error(), size ? nullptr : &size.error(), sha ? nullptr : &sha.error(),
        version ? nullptr : &version.error(), cards ? nullptr : &cards.error(), name ? nullptr : &name.error()}) {
    if (error) return Reason(*error);
  }
  return StarterDeckEntry{*url, *size, *sha, *version, *cards, *name};
}

}  // namespace

std::expected<StarterDeckManifest, std::string> parse_starter_deck_manifest(std::string_view json) {
  auto parsed = parse_bounded_json(json);
  if (!parsed) return Reason(parsed.error());
  if (!parsed->is_object()) return Reason("the manifest is not an object");
  StarterDeckManifest manifest;
  auto schema = integer_at(*parsed, "schema_version", "the manifest");
  if (!schema) return Reason(schema.error());
  manifest.schema_version = *schema;
  // Points into `parsed`, which therefore has to outlive the loop below.
  auto decks = member(*parsed, "decks", "the manifest");
  if (!decks) return Reason(decks.error());
  if (!(*decks)->is_object()) return Reason("\"decks\" in the manifest is not an object");
  for (const auto& [subject, value] : (*decks)->items()) {
    auto entry = parse_entry(value, subject);
    // One bad deck fails the whole manifest, including decks already read.
    if (!entry) return Reason(entry.error());
    manifest.decks.emplace(subject, std::move(*entry));
  }
  return manifest;
}

bool storage_body_means_not_found(std::string_view body) {
  const Json parsed = parse_bounded_json_or_discarded(body);
  // A body that yields no JSON object counts as some other failure, not as a missing file.
  if (!parsed.is_object()) return false;
  for (const char* key : {"statusCode", "error", "message"}) {
    const auto found = parsed.find(key);
    // A wrong type in one of the three keys rejects the body even if another key matches: with
    // statusCode as the number 404 and error as "not_found" the answer is false. Absent and null
    // keys are accepted.
    if (found != parsed.end() && !found->is_null() && !found->is_string()) return false;
  }
  const auto is = [&](const char* key, std::string_view expected) {
    const auto found = parsed.find(key);
    return found != parsed.end() && found->is_string() && found->get<std::string>() == expected;
  };
  return is("error", "not_found") || is("statusCode", "404");
}

std::string starter_deck_manifest_url(std::string_view backend_url) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = backend_url.find_first_not_of(kSpace);
  std::string_view base = first == std::string_view::npos ? std::string_view{} : backend_url.substr(first);
  // For blank input `base` is empty and find_last_not_of gives npos; npos + 1 wraps to 0, so
  // substr returns an empty view.
  base = base.substr(0, base.find_last_not_of(kSpace) + 1);
  // Drops one trailing slash, so the path joined below does not start with a double one.
  if (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base) + "/storage/v1/object/public/starter-decks/manifest.json";
}

std::expected<void, StarterDeckError> check_deck_url(std::string_view deck_url, std::string_view backend_url) {
  using Kind = StarterDeckError::Kind;
  const auto deck = parse_url_origin(deck_url);
  if (!deck)
    return std::unexpected(
        StarterDeckError{Kind::manifest_decode_failed, "Invalid deck URL: " + std::string(deck_url)});
  const auto backend = parse_url_origin(backend_url);
  // Plain http is accepted for a deck only if the backend itself uses http on a loopback host, as
  // in local development; https passes the scheme test either way.
  const bool loopback_http = backend && backend->scheme == "http" && is_loopback_host(backend->host);
  const bool scheme_allowed = deck->scheme == "https" || (loopback_http && deck->scheme == "http");
  // Host and port must both equal the backend's: with the backend on port 8443, a deck on the same
  // host at port 9000 is refused. A backend address that does not parse refuses every deck.
  if (!backend || !scheme_allowed || deck->host != backend->host || deck->port != backend->port) {
    return std::unexpected(
        StarterDeckError{Kind::manifest_decode_failed, "Deck URL is not on the deck server: " + std::string(deck_url)});
  }
  return {};
}

std::expected<void, StarterDeckError> check_deck_digest(std::string_view expected, std::string_view actual) {
  // Hex digests may be written in either case, so "AB12" matches "ab12".
  if (ascii_lower(expected) == ascii_lower(actual)) return {};
  // The order matters, since both are strings: the expected digest becomes detail and the computed
  // one actual.
  return std::unexpected(
      StarterDeckError{StarterDeckError::Kind::sha256_mismatch, std::string(expected), std::string(actual)});
}

}  // namespace travik::features::sharing
