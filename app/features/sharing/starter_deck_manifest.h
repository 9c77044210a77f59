// The starter-deck manifest served by the backend's storage, the storage's
// error bodies, and the checks a deck file passes before it is imported.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "starter_deck_error.h"

namespace travik::features::sharing {

struct StarterDeckEntry {
  std::string url;
  int64_t size_bytes = 0;
  std::string sha256;  // hexadecimal, either case
  int64_t version = 0;
  int64_t card_count = 0;
  std::string display_name;
};

struct StarterDeckManifest {
  int64_t schema_version = 0;
  std::map<std::string, StarterDeckEntry> decks;  // by subject raw value
};

// Reads a manifest. Every key of the manifest and of every entry is
// required with its type (integers must be JSON integers); anything else
// fails the whole manifest with the reason.
std::expected<StarterDeckManifest, std::string> parse_starter_deck_manifest(std::string_view json);

// Whether a storage error body says "not found": a JSON object whose
// optional string keys "statusCode", "error", "message" read, with "error"
// "not_found" or "statusCode" the string "404".
bool storage_body_means_not_found(std::string_view body);

// The manifest URL: the backend URL without surrounding white space and one
// trailing "/", then "/storage/v1/object/public/starter-decks/manifest.json".
std::string starter_deck_manifest_url(std::string_view backend_url);

// A deck URL is only fetched from the backend that serves the manifest: the
// same host and port, over https (http only when the backend itself is a
// loopback address over http, as in tests). Otherwise manifest_decode_failed
// with "Invalid deck URL: <url>" or "Deck URL is not on the deck server: <url>".
std::expected<void, StarterDeckError> check_deck_url(std::string_view deck_url, std::string_view backend_url);

// Compares the manifest's digest with the file's (64 lower-case hex digits)
// ignoring case; a difference is sha256_mismatch carrying both.
std::expected<void, StarterDeckError> check_deck_digest(std::string_view expected, std::string_view actual);

}  // namespace travik::features::sharing
