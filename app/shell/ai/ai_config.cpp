#include "app/shell/ai/ai_config.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <future>
#include <memory>

#include "app/shell/account/account_session.h"
#include "app/shell/account/age_bracket.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/travik_logger.h"

namespace travik::app {
namespace {

constexpr char kGatewayProvider[] = "gateway";

std::optional<QString> stored(const QSettings& settings, const char* key) {
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

bool is_gateway(const facade::FfiAiProviderConfig& route) { return route.provider == kGatewayProvider; }

facade::FfiAiProviderConfig with_install_id(facade::FfiAiProviderConfig config, const QString& settings_file) {
  config.install_id = ai_config::install_id(settings_file).toStdString();
  return config;
}

}  // namespace

bool is_loopback_host(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

std::expected<QString, QString> signed_out_session() { return std::unexpected(QStringLiteral("not signed in")); }

namespace {

// Asks `ask` on the account's thread for a token and waits for it: another
// thread at most kSessionWait; the account's own thread takes only an answer
// given at once, since waiting there would stall the window.
using TokenAsk = std::function<void(AccountSession&, AccountSession::TokenDone)>;
std::expected<std::optional<QString>, QString> token_from(const QPointer<AccountSession>& account, TokenAsk ask) {
  auto answer = std::make_shared<std::promise<std::optional<QString>>>();
  auto future = answer->get_future();
  const auto run = [account, answer, ask = std::move(ask)] {
    if (!account) return answer->set_value(std::nullopt);
    ask(*account, [answer](std::optional<QString> token) { answer->set_value(std::move(token)); });
  };
  if (QThread::currentThread() == account->thread()) {
    run();
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return std::unexpected(QStringLiteral("the session is being refreshed"));
    }
  } else {
    QMetaObject::invokeMethod(account.data(), run, Qt::QueuedConnection);
    if (future.wait_for(kSessionWait) != std::future_status::ready) {
      return std::unexpected(QStringLiteral("no answer from the session"));
    }
  }
  return future.get();
}

}  // namespace

SessionLookup session_of(AccountSession* account) {
  return [account = QPointer<AccountSession>(account)]() -> std::expected<QString, QString> {
    if (!account) return signed_out_session();
    // At once while the token is fresh, later when it must be refreshed first
    // (a refresh under way on the account's own thread sends this call to
    // the local model server).
    auto token = token_from(
        account, [](AccountSession& a, AccountSession::TokenDone done) { a.fresh_access_token(std::move(done)); });
    if (!token) return std::unexpected(token.error());
    if (!*token || (*token)->isEmpty()) return signed_out_session();
    return **token;
  };
}

SessionRenewal renewal_of(AccountSession* account) {
  return [account = QPointer<AccountSession>(account)](const QString& refused) -> std::expected<QString, QString> {
    if (!account) return signed_out_session();
    auto token = token_from(account, [refused, account](AccountSession& a, AccountSession::TokenDone done) {
      a.fresh_access_token([refused, account, done = std::move(done)](std::optional<QString> current) {
        // Another request renewed it already, or signed out: no second refresh.
        if (!current || *current != refused || !account) return done(std::move(current));
        account->renew_access_token(done);
      });
    });
    if (!token) return std::unexpected(token.error());
    if (!*token || (*token)->isEmpty()) return std::unexpected(QStringLiteral("the session could not be renewed"));
    return **token;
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
  const bool secure = scheme == "https" || (scheme == "http" && is_loopback_host(url.host()));
  if (!secure) return std::nullopt;
  return backend_url + kGatewayPath;
}

facade::FfiAiProviderConfig current(const AiRouteSources& sources) {
  const QString& file = sources.settings_file;
  if (is_minor(file)) return local_config(file);
  const auto endpoint = gateway_url(sources.backend_url);
  if (!endpoint) return local_config(file);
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
  return [sources = sources_of(services)] { return current(sources); };
}

}  // namespace ai_config
}  // namespace travik::app
