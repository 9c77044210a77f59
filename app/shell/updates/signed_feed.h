// The update feed of the updater stand-in. The feed document is a JSON
// object {"feed": "<text>", "signature": "<base64>"}; the signature is a
// detached Ed25519 signature of the UTF-8 bytes of "feed", made with the
// release key. "feed" itself is a JSON object
// {"build": "<integer>", "short_version": "<text>", "notes": "<text>"}.
// Nothing in a feed is trusted before the signature checks out.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <expected>

namespace travik::app {

struct FeedRelease {
  int64_t build = 0;
  QString short_version;
  QString notes;
};

// The release the feed announces, or why it was refused.
std::expected<FeedRelease, QString> read_signed_feed(const QByteArray& document, const QString& public_key_base64);

// Whether the text is the base64 form of a 32-byte Ed25519 public key.
bool is_valid_public_key(const QString& public_key_base64);

}  // namespace travik::app
