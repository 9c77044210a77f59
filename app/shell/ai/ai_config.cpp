/*
 * Chooses where AI requests go: the backend's gateway with the account's token, or a local model
 * server. sources_of() collects the inputs from the app services, route_of() wraps them in a
 * function, and each call of it runs current(), which works through the conditions in order and
 * falls back to the local configuration at the first that fails. Session lookup and renewal go
 * through AccountTokenLink with kSessionWait as the limit; problems come back as text rather than
 * exceptions.
 */
#include "app/shell/ai/ai_config.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <memory>

#include "app/shell/account/account_session.h"
#include "app/shell/account/account_token_link.h"
#include "app/shell/account/age_bracket.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/travik_logger.h"

namespace travik::app {
namespace {

constexpr char kGatewayProvider[] = "gateway";

// Keeps an absent key apart from one stored as empty text: value_or() in local_config puts the
// default in only for the absent one.
std::optional<QString> stored(const QSettings& settings, const char* key) {
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

bool is_gateway(const facade::FfiAiProviderConfig& route) { return route.provider == kGatewayProvider; }

facade::FfiAiProviderConfig with_install_id(facade::FfiAiProviderConfig config, const QString& settings_file) {
  config.install_id = ai_config::install_id(settings_file).toStdString();
  return config;
}

QString text_of(AccountTokenLink::NoAnswer why) {
  switch (why) {
    case AccountTokenLink::NoAnswer::account_gone: return signed_out_session().error();
    case AccountTokenLink::NoAnswer::not_at_once: return QStringLiteral("the session is being refreshed");
    case AccountTokenLink::NoAnswer::timed_out: return QStringLiteral("no answer from the session");
  }
  return {};
}

// The token the account gave, or the text of why there is none (`no_token`
// when the account answered without one).
std::expected<QString, QString> token_of(const AccountTokenLink::Outcome& outcome, const QString& no_token) {
  if (!outcome) return std::unexpected(text_of(outcome.error()));
  // Two layers are unwrapped: the outer one says whether the account answered at all, the inner
  // one whether it had a token. An empty token counts as none.
  if (!*outcome || (*outcome)->isEmpty()) return std::unexpected(no_token);
  return **outcome;
}

}  // namespace

bool is_loopback_host(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

std::expected<QString, QString> signed_out_session() { return std::unexpected(QStringLiteral("not signed in")); }

SessionLookup session_of(AccountSession* account) {
  return [link = AccountTokenLink::to(account)]() -> std::expected<QString, QString> {
    // At once while the token is fresh, later when it must be refreshed first
    // (a refresh under way on the account's own thread sends this call to
    // the local model server).
    const auto fresh = [](AccountSession& a, AccountSession::TokenDone done) { a.fresh_access_token(std::move(done)); };
    return token_of(link->ask(fresh, kSessionWait), signed_out_session().error());
  };
}

SessionRenewal renewal_of(AccountSession* account) {
  return [link = AccountTokenLink::to(account)](const QString& refused) -> std::expected<QString, QString> {
    const auto renew = [refused](AccountSession& a, AccountSession::TokenDone done) {
      // If the refused token is A and the account now holds B, B is returned as it is; a renewal
      // starts only while A is still current. The QPointer covers the account being destroyed
      // before the answer arrives.
      a.fresh_access_token([refused, account = QPointer(&a), done = std::move(done)](std::optional<QString> current) {
        // Another request renewed it already, or signed out: no second refresh.
        if (!current || *current != refused || !account) return done(std::move(current));
        account->renew_access_token(done);
      });
    };
    return token_of(link->ask(renew, kSessionWait), QStringLiteral("the session could not be renewed"));
  };
}

namespace ai_config {

QString install_id(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  const QString id = settings.value(kAiInstallIdKey).toString();
  return id.isEmpty() ? QStringLiteral("unknown") : id;
}

bool local_server_configured(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  // Either key is enough; the other then takes its default in local_config.
  return settings.contains(kAiBaseUrlKey) || settings.contains(kAiModelKey);
}

bool has_model_route(const facade::FfiAiProviderConfig& route, const QString& settings_file) {
  return is_gateway(route) || local_server_configured(settings_file);
}

bool answers_offline(const facade::FfiAiProviderConfig& route) { return !is_gateway(route); }

facade::FfiAiProviderConfig local_config(const QString& settings_file, const std::optional<QString>& base_url,
                                         const std::optional<QString>& model) {
  return with_install_id({"ollama", base_url.value_or(kDefaultLocalAiBaseUrl).toStdString(), "",
                          model.value_or(kDefaultLocalAiModel).toStdString()},
                         settings_file);
}

facade::FfiAiProviderConfig local_config(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  return local_config(settings_file, stored(settings, kAiBaseUrlKey), stored(settings, kAiModelKey));
}

std::optional<QString> gateway_url(const QString& backend_url) {
  if (backend_url.isEmpty()) return std::nullopt;
  const QUrl url(backend_url, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  // Plain http is accepted for loopback hosts only, since the session token travels to this
  // address: http with host localhost passes, http with host example.com gives nullopt, and https
  // passes with either.
  const bool secure = scheme == "https" || (scheme == "http" && is_loopback_host(url.host()));
  if (!secure) return std::nullopt;
  return backend_url + kGatewayPath;
}

facade::FfiAiProviderConfig current(const AiRouteSources& sources) {
  const QString& file = sources.settings_file;
  // Asked first, so for a minor no gateway address is built and no token is requested.
  if (is_minor(file)) return local_config(file);
  const auto endpoint = gateway_url(sources.backend_url);
  if (!endpoint) return local_config(file);
  // Left until the address is known to be usable, because the lookup may wait for a token refresh.
  const auto session = sources.session ? sources.session() : signed_out_session();
  if (!session) {
    // The failure's own text only: the token never reaches the log.
    if (sources.logger) {
      sources.logger->info("[AIConfig] no session for gateway config, falling back on-device: " + session.error(),
                           "ai_config::current");
    }
    return local_config(file);
  }
  auto config = with_install_id({kGatewayProvider, endpoint->toStdString(), session->toStdString(), ""}, file);
  if (sources.renew) {
    // The renewal is copied into the configuration, which can therefore outlive the sources. A
    // failure's text is passed on unchanged.
    config.renew_api_key = [renew =
                                sources.renew](const std::string& refused) -> std::expected<std::string, std::string> {
      auto token = renew(QString::fromStdString(refused));
      if (!token) return std::unexpected(token.error().toStdString());
      return token->toStdString();
    };
  }
  return config;
}

AiRouteSources sources_of(const AppServices* services) {
  AiRouteSources sources;
  // With no services or no account session this default stands, and current() ends in the local
  // configuration.
  sources.session = signed_out_session;
  sources.settings_file = settings_file_of(services);
  if (!services) return sources;
  if (services->account_session()) {
    sources.session = session_of(services->account_session());
    sources.renew = renewal_of(services->account_session());
  }
  if (const auto* backend = services->backend()) sources.backend_url = backend->url_for("");
  sources.logger = services->logger();
  return sources;
}

std::function<facade::FfiAiProviderConfig()> route_of(const AppServices* services) {
  // The sources are gathered once, when route_of() is called; settings and session are read again
  // at each call of the returned function, so a sign-out or a changed setting takes effect without
  // building a new one.
  return [sources = sources_of(services)] { return current(sources); };
}

}  // namespace ai_config
}  // namespace travik::app
