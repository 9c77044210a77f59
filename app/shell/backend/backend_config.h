// Settings of the outside services, read from travik.json in the user's
// configuration folder (~/.config/Travik/travik.json). Every key is
// optional; a missing or unreadable file leaves everything unconfigured,
// and Travik then runs signed out and local. Format (JSON object):
//
//   {
//     "SupabaseURL":      "https://<project>.supabase.co",
//     "SupabaseAnonKey":  "<anon key>",
//     "WebDomain":        "example.org",      // shared-deck web links
//     "UpdateFeedURL":    "https://example.org/travik/feed.json",
//     "UpdatePublicKey":  "<base64 of the 32-byte Ed25519 public key>",
//     "DownloadPageURL":  "https://example.org/download",
//     "GoogleClientID":   "<desktop OAuth client id>",
//     "ReviewDeckAccountId": "<UUID of the demonstration account>",
//     "ReviewDeckSHA256":    "<64 hex digits of its review deck>"
//   }
#pragma once

#include <QString>

namespace travik::app {

struct BackendConfig {
  QString supabase_url;  // trimmed, without a trailing "/"
  QString supabase_anon_key;
  QString web_domain;
  QString update_feed_url;
  QString update_public_key;
  QString download_page_url;
  QString support_email;  // "SupportEmail": where feedback mail goes; empty when none
  // "GoogleClientID" (and its "GoogleClientSecret"): a desktop OAuth client
  // the backend accepts; without it Google sign-in is not offered.
  QString google_client_id;
  QString google_client_secret;
  // The one demonstration account that gets the review deck, and the
  // deck's SHA-256 (lower-case hex); both empty unless both are well formed.
  QString review_deck_account_id;
  QString review_deck_sha256;
  QString problem;  // why the file could not be used; empty when fine or absent

  bool backend_configured() const { return !supabase_url.isEmpty() && !supabase_anon_key.isEmpty(); }
  // The backend base URL followed by `path`; empty when not configured.
  QString backend_url(const QString& path) const;
};

BackendConfig parse_backend_config(const QByteArray& json);
BackendConfig load_backend_config(const QString& file_path);
QString default_backend_config_path();

}  // namespace travik::app
