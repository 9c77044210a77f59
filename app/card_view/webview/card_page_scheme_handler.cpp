/*
 * Answers requests for the card page from a fixed table that maps a file name to a resource and a
 * content type. The whole name has to match a row, so no part of the requested path is used to
 * build a resource path.
 */
#include "app/card_view/webview/card_page_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>
#include <array>

namespace travik::card_view {

namespace {

struct PageFile {
  const char* name;
  const char* resource;
  const char* content_type;
};

constexpr std::array<PageFile, 6> kPageFiles{{
    {"card-template.html", ":/travik/card/card-template.html", "text/html"},
    {"card-page.js", ":/travik/card/card-page.js", "text/javascript"},
    {"card-page.css", ":/travik/card/card-page.css", "text/css"},
    {"purify.min.js", ":/travik/card/vendor/purify.min.js", "text/javascript"},
    {"marked.umd.js", ":/travik/card/vendor/marked.umd.js", "text/javascript"},
    // Qt's own client of the web channel, from the WebChannel library's resources.
    {"qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript"},
}};

}  // namespace

void CardPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  // Drops the leading slash: "/card-page.js" becomes "card-page.js", the form used in the table.
  const QString name = url.path().mid(1);
  if (url.host() != u"card" || url.hasQuery()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  for (const auto& file : kPageFiles) {
    if (name != QLatin1String(file.name)) continue;
    QFile resource(QString::fromLatin1(file.resource));
    // A listed resource that cannot be opened ends in the same UrlNotFound as an unknown name.
    if (!resource.open(QIODevice::ReadOnly)) break;
    // The job reads the body after this method returns, so the buffer is the job's child and lives
    // as long as it does.
    auto* body = new QBuffer(job);
    body->setData(resource.readAll());
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArray(file.content_type), body);
    return;
  }
  job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

}  // namespace travik::card_view
