// The one place that decides where an AI request goes. Every AI feature asks
// right before each core AI call and passes the record on unchanged:
//
//   - a minor (age bracket "under13" or "teen")          -> the local model server
//   - no usable gateway address                           -> the local model server
//   - no sign-in session (signed out, refresh failed)     -> the local model server,
//                                                            with one info line in the log
//   - a signed-in adult                                   -> the hosted AI gateway
//
// This platform has no system language model on the device and no private
// cloud one, so a feature that would ask one first (cards on a typed topic)
// takes the route above too. Of the two routes only the local model server
// can answer while the machine is offline (answers_offline).
//
// Nothing is cached: each call reads the settings file, the age bracket and
// the session as they are then, so a sign-in, a sign-out or a settings
// change counts at the next call. Every function may run on any thread.
#pragma once

#include <QString>
#include <chrono>
#include <expected>
#include <functional>
#include <optional>

#include "core/facade/ai_provider_types.h"

namespace travik::app {

class AccountSession;
class AppServices;
class TravikLogger;

inline constexpr char kDefaultLocalAiBaseUrl[] = "http://127.0.0.1:11434";
inline constexpr char kDefaultLocalAiModel[] = "llama3";
inline constexpr char kAiBaseUrlKey[] = "ai_base_url";
inline constexpr char kAiModelKey[] = "ai_model";
inline constexpr char kAiInstallIdKey[] = "travik_install_id";
inline constexpr char kGatewayPath[] = "/functions/v1/ai-gateway";

// The signed-in user's access token, or the text of why there is none.
using SessionLookup = std::function<std::expected<QString, QString>()>;

// Whether `host` names this machine: "localhost" or a loopback address.
bool is_loopback_host(const QString& host);

// Nobody signed in.
std::expected<QString, QString> signed_out_session();
// The access token of whoever is signed in to `account` (kept weakly), for
// any thread: another thread waits at most kSessionWait for a refresh, and
// hears "not signed in" the moment the account is destroyed (a quit); the
// account's own thread takes only a token that is fresh now.
inline constexpr std::chrono::seconds kSessionWait{20};
SessionLookup session_of(AccountSession* account);

// A new access token after the gateway refused `refused`, or the text of why
// there is none.
using SessionRenewal = std::function<std::expected<QString, QString>(const QString& refused)>;
// The renewal of whoever is signed in to `account` (kept weakly), waited for
// as session_of waits: the account's current token when it is no longer the
// refused one (renewed meanwhile), else one through the refresh token. A
// refused refresh ends the session (the learner signs in again).
SessionRenewal renewal_of(AccountSession* account);

// What the resolver reads.
struct AiRouteSources {
  QString backend_url;             // BackendConfig's SupabaseURL (no trailing "/"); empty when none
  SessionLookup session;           // null counts as signed out
  TravikLogger* logger = nullptr;  // thread-safe; may be null
  QString settings_file;           // AppServices::settings_file()
  SessionRenewal renew;            // null: a token the gateway refuses is not renewed
};

namespace ai_config {

// The anonymous installation id of cost events: "travik_install_id" from
// the settings file, "unknown" when it holds no text. Every route carries it.
QString install_id(const QString& settings_file);
// Whether the learner pointed Travik at a local model server: the settings
// file holds "ai_base_url" or "ai_model" (written by Settings › AI provider or
// by hand).
bool local_server_configured(const QString& settings_file);
// Whether `route` can do work no default may guess at, such as building the
// knowledge index: the gateway, or a local server the learner configured.
bool has_model_route(const facade::FfiAiProviderConfig& route, const QString& settings_file);
// Whether `route` may answer without the internet: the local model server
// (when it runs), never the hosted gateway.
bool answers_offline(const facade::FfiAiProviderConfig& route);
// The route for the next call.
facade::FfiAiProviderConfig current(const AiRouteSources& sources);
// The local model server: "ai_base_url" and "ai_model" from the settings
// file, a stored empty text counting as a value.
facade::FfiAiProviderConfig local_config(const QString& settings_file);
// The same from given values, absent ones taking the defaults.
facade::FfiAiProviderConfig local_config(const QString& settings_file, const std::optional<QString>& base_url,
                                         const std::optional<QString>& model);
// `backend_url` followed by the gateway path; nothing when the address is
// empty or would send the access token in clear text (only https, or plain
// http to this machine's loopback address).
std::optional<QString> gateway_url(const QString& backend_url);

// The application's sources: the backend of `services` (none when it has
// none), its signed-in session (signed out without an account) and its log.
AiRouteSources sources_of(const AppServices* services);
// current() over the sources of `services`, as a function features keep and
// call at each request.
std::function<facade::FfiAiProviderConfig()> route_of(const AppServices* services);

}  // namespace ai_config
}  // namespace travik::app
