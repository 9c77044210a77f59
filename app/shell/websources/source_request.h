// The one request step of the web readers: a GET with the readers' headers,
// a 12-second idle timeout, no cache, a 5 MiB body read no further than
// the cap, and transport failures told apart (offline, a bad address, the
// rest). Redirects are refused, or followed at most 5 times over http(s)
// and never from a public host into the local network.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <expected>
#include <functional>

#include "app/shell/websources/logic/web_source.h"

namespace travik::app {

struct SourceAnswer {
  QByteArray body;
  QByteArray content_type;  // the Content-Type header as sent
  QUrl url;                 // the final address
};
using SourceAnswerDone = std::function<void(std::expected<SourceAnswer, WebSourceError>)>;

enum class Redirects { Refused, Checked };
inline constexpr int kMaxRedirects = 5;

// Names the product's web domain and support address in the User-Agent of
// every later request (see web_user_agent); the application calls it once
// with its settings, before any request.
void set_web_source_contact(const QString& web_domain, const QString& support_email);

// The headers a request names. An empty one is not sent, but for the
// User-Agent, which is then the readers' own (see web_user_agent). Every
// request also asks for the body as it is (no compression), so the cap holds
// while reading.
struct SourceHeaders {
  QByteArray user_agent;
  QByteArray accept;
  QByteArray accept_language;
};
// The readers' headers: their User-Agent, `accept`, and English first.
SourceHeaders reader_headers(const QByteArray& accept);

// `done` runs once, in `context`'s thread, unless `context` is gone.
void fetch_source_data(QNetworkAccessManager& network, const QUrl& url, const SourceHeaders& headers,
                       Redirects redirects, QObject* context, SourceAnswerDone done);
// The same with reader_headers(accept).
void fetch_source_data(QNetworkAccessManager& network, const QUrl& url, const QByteArray& accept, Redirects redirects,
                       QObject* context, SourceAnswerDone done);

// One GET of at most `max_bytes`, no redirect followed: for answers that
// must come from where they were asked.
void fetch_bounded_data(QNetworkAccessManager& network, const QUrl& url, const QByteArray& accept, long long max_bytes,
                        QObject* context, SourceAnswerDone done);

// What the system knows of the machine's connection.
enum class Reachability { Unknown, Online, Offline };
// The system's view, when it has a reachability backend.
Reachability current_reachability();

// The reader's failure for a transport error. Qt's session and temporary
// network failures mean offline; so do unreachable hosts while the system
// reports no connection. A transfer timeout ends as a cancel in Qt, so a
// cancel here is a network failure: the readers' own cancels never reach
// this point.
WebSourceErrorKind transport_failure(QNetworkReply::NetworkError error, Reachability reachability);

}  // namespace travik::app
