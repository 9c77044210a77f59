// The errors of a starter-deck install: the text the learner reads and the
// code the callers send with their failure events.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace travik::features::sharing {

struct StarterDeckError {
  enum class Kind {
    manifest_fetch_failed,
    manifest_decode_failed,
    subject_not_in_manifest,
    download_failed,
    deck_file_missing,
    sha256_mismatch,
    import_failed,
    db_not_initialized,
    manifest_not_published,
    timeout,
    no_curated_deck_for_other,
    already_installed,  // the store holds a deck of that name (detail)
  };

  explicit StarterDeckError(Kind kind, std::string detail = {}, std::string actual = {})
      : kind(kind), detail(std::move(detail)), actual(std::move(actual)) {}
  // The install ran longer than `seconds`.
  static StarterDeckError timed_out(int seconds);

  Kind kind;
  // The underlying error's text for the wrapping kinds, the subject's raw
  // value, the deck URL, or the expected digest; empty for the others.
  std::string detail;
  // sha256_mismatch: the digest of the downloaded file.
  std::string actual;
  // timeout: the limit the install ran into.
  int timeout_seconds = 60;

  // "Could not reach the deck server: Manifest HTTP 500", "No starter deck
  // found for 'gre' yet.", "Deck install took longer than 60 seconds. ...".
  std::string user_text() const;
  // "manifest_fetch_failed" ... "no_curated_deck_for_other".
  std::string_view analytics_code() const;

  // Same kind; subject, URL and digests compared too, underlying texts not.
  bool operator==(const StarterDeckError& other) const;
};

}  // namespace travik::features::sharing
