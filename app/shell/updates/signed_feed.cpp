/*
 * Turns a signed update feed into the release it announces, or into a message saying why it was
 * refused. The steps run in a fixed order: decode the key, open the outer JSON object, verify the
 * signature over the inner text, then parse that inner text as JSON. The first step that fails
 * ends the read, so malformed release fields are reported only for a feed whose signature matched.
 */
#include "app/shell/updates/signed_feed.h"

#include <sodium.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "app/shell/updates/update_decision.h"

namespace travik::app {
namespace {

// The abort flag makes a stray character fail the whole decode; without it Qt skips such
// characters and returns the remaining bytes.
std::optional<QByteArray> strict_base64(const QString& text) {
  auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

bool signature_matches(const QByteArray& message, const QByteArray& signature, const QByteArray& key) {
  if (sodium_init() < 0) return false;
  // libsodium takes bare pointers for the signature and key and reads a fixed number of bytes from
  // each, so both sizes must be tested before the call.
  if (signature.size() != crypto_sign_BYTES || key.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                     reinterpret_cast<const unsigned char*>(message.constData()),
                                     static_cast<unsigned long long>(message.size()),
                                     reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

std::expected<FeedRelease, QString> parse_release(const QByteArray& feed_text) {
  QJsonDocument document = QJsonDocument::fromJson(feed_text);
  if (!document.isObject()) return std::unexpected(QString("the update feed is malformed"));
  QJsonObject object = document.object();
  // The build has to be a JSON string: for a number or a missing field toString() gives an empty
  // string, which parse_build_number rejects.
  std::optional<int64_t> build = parse_build_number(object.value("build").toString());
  QString short_version = object.value("short_version").toString();
  if (!build || short_version.isEmpty()) return std::unexpected(QString("the update feed is malformed"));
  return FeedRelease{*build, short_version, object.value("notes").toString()};
}

}  // namespace

bool is_valid_public_key(const QString& public_key_base64) {
  auto key = strict_base64(public_key_base64);
  return key && key->size() == crypto_sign_PUBLICKEYBYTES;
}

std::expected<FeedRelease, QString> read_signed_feed(const QByteArray& document, const QString& public_key_base64) {
  auto key = strict_base64(public_key_base64);
  if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) {
    return std::unexpected(QString("the update public key is not a valid Ed25519 key"));
  }
  QJsonDocument outer = QJsonDocument::fromJson(document);
  QJsonObject object = outer.object();
  if (!outer.isObject() || !object.value("feed").isString() || !object.value("signature").isString()) {
    return std::unexpected(QString("the update feed is malformed"));
  }
  // The signature covers the text after JSON unescaping, encoded as UTF-8, not the escaped form in
  // the outer document. The same bytes are verified and then parsed.
  QByteArray feed_text = object.value("feed").toString().toUtf8();
  auto signature = strict_base64(object.value("signature").toString());
  if (!signature || !signature_matches(feed_text, *signature, *key)) {
    return std::unexpected(QString("the update feed signature is not valid"));
  }
  return parse_release(feed_text);
}

}  // namespace travik::app
