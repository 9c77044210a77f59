/*
 * Turns the result of answer_media_request into a reply to the web engine. A rejected name fails
 * the request, while a missing file still gets a successful reply with the placeholder as its
 * body, so the gap shows up in the log and not as a failed request.
 */
#include "app/card_view/webview/media_scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

#include "app/card_view/logic/card_log.h"
#include "app/card_view/logic/media_request.h"

namespace travik::card_view {

MediaSchemeHandler::MediaSchemeHandler(QString media_dir, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), media_dir_(std::move(media_dir)) {}

void MediaSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const auto answer = answer_media_request(url, media_dir_);
  if (!answer) {
    card_log_error(QStringLiteral("[travik-media] rejected filename: ") + answer.error(),
                   QStringLiteral("MediaSchemeHandler::requestStarted"));
    job->fail(QWebEngineUrlRequestJob::UrlInvalid);
    return;
  }
  // media_file_name is dereferenced without a check because a rejected name has already returned
  // above.
  if (answer->is_placeholder) {
    card_log_error(QStringLiteral("[travik-media] file missing, serving placeholder: ") + media_dir_ + u'/' +
                       *media_file_name(url),
                   QStringLiteral("MediaSchemeHandler::requestStarted"));
  }
  auto* body = new QBuffer(job);  // the job owns and outlives the reply device
  body->setData(answer->body);
  body->open(QIODevice::ReadOnly);
  job->reply(answer->content_type, body);
}

}  // namespace travik::card_view
