/*
 * Gives a starter-deck failure its text for the learner, its code for failure events and its rule
 * for equality, each chosen by a switch on kind. The meaning of detail depends on kind, so
 * user_text may append it, quote it, start the sentence with it or leave it out. A new kind needs
 * a case in user_text and analytics_code, and one in operator== if its detail should count.
 */
#include "starter_deck_error.h"

namespace travik::features::sharing {

// Replaces the default limit of 60 after construction, so timed_out(90) reads "longer than 90
// seconds".
StarterDeckError StarterDeckError::timed_out(int seconds) {
  StarterDeckError error(Kind::timeout);
  error.timeout_seconds = seconds;
  return error;
}

std::string StarterDeckError::user_text() const {
  switch (kind) {
    case Kind::manifest_fetch_failed: return "Could not reach the deck server: " + detail;
    case Kind::manifest_decode_failed: return "Deck server returned an invalid response: " + detail;
    case Kind::subject_not_in_manifest: return "No starter deck found for '" + detail + "' yet.";
    case Kind::download_failed: return "Could not download the starter deck: " + detail;
    // The detail is left out of this text, yet operator== still compares it.
    case Kind::deck_file_missing:
      return "This starter deck file is still being prepared. Click Use Travik offline to continue, or pick a "
             "different subject.";
    // Neither digest is shown to the learner; both stay readable in detail and actual.
    case Kind::sha256_mismatch: return "Downloaded deck failed integrity check. Please try again.";
    case Kind::import_failed: return "Could not install the starter deck: " + detail;
    case Kind::db_not_initialized: return "Database is not ready yet. Please relaunch.";
    case Kind::manifest_not_published:
      return "Starter decks aren't available yet. Click Use Travik offline to start with an empty deck \u2014 you "
             "can import your own decks anytime from the Dashboard.";
    case Kind::timeout:
      return "Deck install took longer than " + std::to_string(timeout_seconds) + " seconds. Please try again.";
    case Kind::no_curated_deck_for_other:
      return "Custom subjects don't have a prebuilt starter deck. Click Use Travik offline to continue \u2014 you "
             "can generate cards with TrBrain anytime.";
    case Kind::already_installed: return detail + " is installed already.";
  }
  return detail;
}

// The views point at string literals, so they stay valid after the error object is gone.
std::string_view StarterDeckError::analytics_code() const {
  switch (kind) {
    case Kind::manifest_fetch_failed: return "manifest_fetch_failed";
    case Kind::manifest_decode_failed: return "manifest_decode_failed";
    case Kind::subject_not_in_manifest: return "subject_not_in_manifest";
    case Kind::download_failed: return "download_failed";
    case Kind::deck_file_missing: return "deck_file_missing";
    case Kind::sha256_mismatch: return "sha256_mismatch";
    case Kind::import_failed: return "import_failed";
    case Kind::db_not_initialized: return "db_not_initialized";
    case Kind::manifest_not_published: return "manifest_not_published";
    case Kind::timeout: return "timeout";
    case Kind::no_curated_deck_for_other: return "no_curated_deck_for_other";
    case Kind::already_installed: return "already_installed";
  }
  return "";
}

bool StarterDeckError::operator==(const StarterDeckError& other) const {
  if (kind != other.kind) return false;
  // For the listed kinds detail is part of the identity: subject_not_in_manifest for "gre" differs
  // from the same kind for "sat". Two download_failed errors are equal whatever their texts say.
  switch (kind) {
    case Kind::subject_not_in_manifest:
    case Kind::deck_file_missing:
    case Kind::already_installed: return detail == other.detail;
    case Kind::sha256_mismatch: return detail == other.detail && actual == other.actual;
    // Also covers timeouts, so limits of 60 and 90 seconds compare equal.
    default: return true;
  }
}

}  // namespace travik::features::sharing
