/*
 * Sends the web readers' GET requests and hands each outcome to `done` as a SourceAnswer or a
 * WebSourceError. The public functions vet the address and choose the redirect budget and size
 * cap; get_following() then sends the request and calls itself again for each redirect it accepts.
 * The contact named in the User-Agent is the state shared between requests. It sits behind a mutex
 * and is read anew when a request is built, so it must be set before the first request that should
 * carry it.
 */
#include "app/shell/websources/source_request.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>
#include <mutex>

#include "app/shell/backend/bounded_reply.h"
#include "app/shell/websources/logic/web_page.h"
#include "app/shell/websources/logic/web_source.h"

namespace travik::app {

namespace {

// Milliseconds, applied to each request of a redirect chain separately, so a chain as a whole may
// take longer.
constexpr int kTimeoutMs = 12'000;

// Who the requests come from, set once from the application's settings.
struct WebContact {
  // Guards both strings together, so a request cannot pair a new domain with an old address.
  std::mutex mutex;
  QString web_domain;
  QString support_email;
};

WebContact& web_contact() {
  // Built on first use; the language makes that initialization safe when several threads arrive at
  // once.
  static WebContact contact;
  return contact;
}

QString user_agent() {
  WebContact& contact = web_contact();
  std::lock_guard lock(contact.mutex);
  return QString::fromStdString(web_user_agent(QCoreApplication::applicationVersion().toStdString(),
                                               contact.web_domain.toStdString(), contact.support_email.toStdString()));
}

// The payload stays empty, which suits the kinds made here: their sentences use at most the
// status.
WebSourceError failure(WebSourceErrorKind kind, int status = 0) { return {kind, {}, status}; }

// Where a redirect answer points, resolved against the address asked.
QUrl redirect_target(const app::BoundedAnswer& answer, const QUrl& from) {
  const QByteArray location = answer.header("Location");
  // The empty QUrl is invalid, and get_following() ends such a redirect as a Network failure.
  if (location.isEmpty()) return {};
  return from.resolved(QUrl::fromEncoded(location));
}

bool is_redirect(int status) {
  // Other 3xx codes, such as 304, are not followed and end as an Http failure with their status.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void set_web_source_contact(const QString& web_domain, const QString& support_email) {
  WebContact& contact = web_contact();
  std::lock_guard lock(contact.mutex);
  contact.web_domain = web_domain;
  contact.support_email = support_email;
}

Reachability current_reachability() {
  // Loaded on first use: only a failure asks.
  static const bool loaded = QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
  const auto* information = loaded ? QNetworkInformation::instance() : nullptr;
  // Without a backend nothing is known, and transport_failure() then reports Network instead of
  // claiming the machine is offline.
  if (!information) return Reachability::Unknown;
  switch (information->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    // Local may reach no further than the local network, which is no use for reading the web, so
    // it counts as offline.
    case QNetworkInformation::Reachability::Local: return Reachability::Offline;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online: return Reachability::Online;
    case QNetworkInformation::Reachability::Unknown: break;
  }
  return Reachability::Unknown;
}

WebSourceErrorKind transport_failure(QNetworkReply::NetworkError error, Reachability reachability) {
  switch (error) {
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError: return WebSourceErrorKind::Offline;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::UnknownNetworkError:
      // These errors look the same whether the site or the machine's own connection is at fault,
      // so the system's view decides. Unknown counts as Network.
      return reachability == Reachability::Offline ? WebSourceErrorKind::Offline : WebSourceErrorKind::Network;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError: return WebSourceErrorKind::InvalidUrl;
    default: return WebSourceErrorKind::Network;
  }
}

namespace {

// One GET; a redirect is followed by a new GET while `hops_left` allows it
// and redirect_allowed() agrees, so every hop is checked before it is sent.
void get_following(QNetworkAccessManager& network, const QUrl& url, const SourceHeaders& headers, int hops_left,
                   long long max_bytes, QObject* context, SourceAnswerDone done) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    headers.user_agent.isEmpty() ? user_agent() : QString::fromUtf8(headers.user_agent));
  if (!headers.accept.isEmpty()) request.setRawHeader("Accept", headers.accept);
  if (!headers.accept_language.isEmpty()) request.setRawHeader("Accept-Language", headers.accept_language);
  // Bytes on the wire are the bytes read: the cap holds while reading, with
  // no compressed body growing past it afterwards.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Qt would otherwise follow redirects by itself, and the hop check in the callback below would
  // be skipped.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  const app::ReplyLimits limits{max_bytes, kTimeoutMs};
  app::bound_request(request, limits);
  // The manager may be destroyed before the answer arrives; the callback tests this pointer before
  // it sends the next hop through it.
  QPointer<QNetworkAccessManager> manager(&network);
  QNetworkReply* reply = network.get(request);
  // Why a transfer failed, taken before the bounded reader answers (it
  // connects after this and so runs after it).
  auto error = std::make_shared<QNetworkReply::NetworkError>(QNetworkReply::NoError);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, error] { *error = reply->error(); });
  app::read_bounded_answer(
      reply, limits, context,
      [manager, url, headers, hops_left, max_bytes, context, error,
       done = std::move(done)](app::BoundedAnswer answer) mutable {
        // Tested before the status, so a 200 whose body passes the cap ends as TooLarge and not as
        // a success.
        if (answer.too_long) return done(std::unexpected(failure(WebSourceErrorKind::TooLarge)));
        // Status 0 is treated as no HTTP answer at all, so the transport error recorded above
        // decides the kind.
        if (answer.status == 0) {
          return done(std::unexpected(failure(transport_failure(*error, current_reachability()))));
        }
        // A negative budget means redirects are refused, and the 3xx then falls through to the
        // Http failure below. Zero means the budget is spent: starting from 5, the requests run
        // with 5, 4, 3, 2, 1 and 0 left, so the sixth may no longer redirect.
        if (is_redirect(answer.status) && hops_left >= 0) {
          const QUrl target = redirect_target(answer, url);
          // The check compares this hop's host with the next one, not with the host first asked.
          if (hops_left == 0 || !manager || !target.isValid() ||
              !redirect_allowed(url.host().toStdString(), target.scheme().toStdString(), target.host().toStdString())) {
            return done(std::unexpected(failure(WebSourceErrorKind::Network)));
          }
          return get_following(*manager, target, headers, hops_left - 1, max_bytes, context, std::move(done));
        }
        if (answer.status < 200 || answer.status > 299) {
          return done(std::unexpected(failure(WebSourceErrorKind::Http, answer.status)));
        }
        // `url` is the address of this last hop, so a caller can resolve relative links against
        // the place the body came from.
        done(SourceAnswer{std::move(answer.body), answer.header("Content-Type"), url});
      });
}

}  // namespace

namespace {

bool web_address(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

}  // namespace

// The User-Agent is left empty on purpose: get_following() then fills in the readers' own.
SourceHeaders reader_headers(const QByteArray& accept) { return {{}, accept, "en-US,en;q=0.8"}; }

void fetch_source_data(QNetworkAccessManager& network, const QUrl& url, const SourceHeaders& headers,
                       Redirects redirects, QObject* context, SourceAnswerDone done) {
  // Here `done` runs before this function returns, so callers must be ready for an answer during
  // the call itself.
  if (!web_address(url)) return done(std::unexpected(failure(WebSourceErrorKind::InvalidUrl)));
  // Refused redirects end as the HTTP answer they are (-1: none followed).
  get_following(network, url, headers, redirects == Redirects::Checked ? kMaxRedirects : -1, kMaxWebBodyBytes, context,
                std::move(done));
}

void fetch_source_data(QNetworkAccessManager& network, const QUrl& url, const QByteArray& accept, Redirects redirects,
                       QObject* context, SourceAnswerDone done) {
  fetch_source_data(network, url, reader_headers(accept), redirects, context, std::move(done));
}

void fetch_bounded_data(QNetworkAccessManager& network, const QUrl& url, const QByteArray& accept, long long max_bytes,
                        QObject* context, SourceAnswerDone done) {
  if (!web_address(url)) return done(std::unexpected(failure(WebSourceErrorKind::InvalidUrl)));
  // With -1 no redirect is followed; a 302 reaches `done` as an Http failure with status 302.
  get_following(network, url, reader_headers(accept), -1, max_bytes, context, std::move(done));
}

}  // namespace travik::app
