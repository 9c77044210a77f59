/*
 * Turns the JSON settings file into a BackendConfig. load_backend_config reads the bytes and hands
 * them to parse_backend_config, which checks the JSON, then the base URL, then the review deck's
 * pair. An unreadable or malformed file and a refused base URL are told in `problem`; an absent
 * file gives an empty config without one. A refused base URL is cleared while the other settings
 * are still read, so backend_configured() is then false and backend_url answers an empty string.
 */
#include "app/shell/backend/backend_config.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHostAddress>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace travik::app {
namespace {

QString text_of(const QJsonObject& object, const char* key) {
  // A missing key or a value that is not a string gives an empty string, so a number counts as not
  // set.
  return object.value(QLatin1String(key)).toString().trimmed();
}

// Tokens travel only over https, or over plain http to this machine.
bool safe_backend_base(const QString& base) {
  const QUrl url(base, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == "https") return true;
  if (url.scheme() != "http") return false;
  if (url.host() == "localhost") return true;
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

// Seeding needs both values whole: an account id that is a UUID and a
// digest of 64 hexadecimal digits.
void read_review_deck(const QJsonObject& object, BackendConfig& config) {
  const QString account = text_of(object, "ReviewDeckAccountId");
  const QString digest = text_of(object, "ReviewDeckSHA256").toLower();
  static const QRegularExpression kHex64("^[0-9a-f]{64}$");
  // QUuid also accepts a UUID in braces, 38 characters long; the size check admits only the bare
  // hyphenated form.
  if (account.size() != 36 || QUuid::fromString(account).isNull() || !kHex64.match(digest).hasMatch()) return;
  config.review_deck_account_id = account;
  config.review_deck_sha256 = digest;
}

}  // namespace

QString BackendConfig::backend_url(const QString& path) const {
  if (supabase_url.isEmpty()) return {};
  return supabase_url + path;
}

BackendConfig parse_backend_config(const QByteArray& json) {
  BackendConfig config;
  QJsonParseError error;
  QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    config.problem = "the configuration file is not a JSON object";
    return config;
  }
  QJsonObject object = document.object();
  // Callers append paths that begin with "/", so all trailing slashes come off first; otherwise
  // the joined URL would hold a double one.
  config.supabase_url = text_of(object, "SupabaseURL");
  while (config.supabase_url.endsWith('/')) config.supabase_url.chop(1);
  if (!config.supabase_url.isEmpty() && !safe_backend_base(config.supabase_url)) {
    config.problem = "SupabaseURL must be an https address (plain http only to this machine)";
    config.supabase_url.clear();
  }
  config.supabase_anon_key = text_of(object, "SupabaseAnonKey");
  config.web_domain = text_of(object, "WebDomain").toLower();
  config.update_feed_url = text_of(object, "UpdateFeedURL");
  config.update_public_key = text_of(object, "UpdatePublicKey");
  config.download_page_url = text_of(object, "DownloadPageURL");
  config.support_email = text_of(object, "SupportEmail");
  config.google_client_id = text_of(object, "GoogleClientID");
  config.google_client_secret = text_of(object, "GoogleClientSecret");
  read_review_deck(object, config);
  return config;
}

BackendConfig load_backend_config(const QString& file_path) {
  QFile file(file_path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    BackendConfig config;
    config.problem = "the configuration file cannot be read";
    return config;
  }
  return parse_backend_config(file.readAll());
}

QString default_backend_config_path() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/travik.json";
}

}  // namespace travik::app
