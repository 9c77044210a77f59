/*
 * Sorts typed text into a Wikipedia article or an ordinary web page and delivers either through
 * the same kind of callback. The text is first normalized to an address; a link to an article on
 * the configured domain goes to the Wikipedia reader, and other addresses are fetched directly. A
 * fetched page passes from the network reply to a pool worker that extracts its text, and the
 * poster then carries the result to the callback.
 */
#include "app/shell/websources/web_source_service.h"

#include <QThreadPool>

#include "app/shell/websources/source_request.h"
#include "app/shell/websources/logic/links.h"
#include "app/shell/websources/logic/web_page.h"

namespace travik::app {

namespace {
constexpr char kPageAccept[] = "text/html,application/xhtml+xml;q=0.9,text/plain;q=0.8";
}  // namespace

// The hosts are copied into hosts_ before being moved into wikipedia_, which relies on hosts_
// being declared first.
WebSourceService::WebSourceService(WikipediaHosts hosts, QThreadPool* pool, QObject* parent)
    : QObject(parent), hosts_(hosts), wikipedia_(std::move(hosts)), pool_(pool) {}

void WebSourceService::fetch(const QString& typed, SourceDone done) {
  const auto address = normalized_url(typed.toStdString());
  if (!address) {
    done(std::unexpected(WebSourceError{WebSourceErrorKind::InvalidUrl, {}, 0}));
    return;
  }
  if (const auto article = wikipedia_link(*address, hosts_.domain.toStdString())) {
    wikipedia_.article(QString::fromStdString(article->title), QString::fromStdString(article->language),
                       std::move(done));
    return;
  }
  fetch_page(QUrl(QString::fromStdString(*address)), std::move(done));
}

void WebSourceService::wikipedia_article(const QString& topic, const QString& language, SourceDone done) {
  wikipedia_.article_for_topic(topic, language, std::move(done));
}

void WebSourceService::fetch_page(const QUrl& url, SourceDone done) {
  // The worker job captures the poster by value, so it needs no pointer to the service.
  auto post = post_.poster();
  fetch_source_data(network_, url, kPageAccept, Redirects::Checked, this,
                    [post, pool = pool_, done = std::move(done)](auto answer) mutable {
                      if (!answer) return done(std::unexpected(answer.error()));
                      auto [type, charset] = content_type_parts(answer->content_type.toStdString());
                      // The address kept with the page is the one the answer reports, not the one
                      // requested.
                      PageAnswer page{answer->body.toStdString(), std::move(type), std::move(charset),
                                      answer->url.toString(QUrl::FullyEncoded).toStdString()};
                      // Up to 5 MiB of HTML: read on a worker.
                      pool->start([post, page = std::move(page), done = std::move(done)] {
                        auto source = page_source(page);
                        post([done, source = std::move(source)]() mutable { done(std::move(source)); });
                      });
                    });
}

}  // namespace travik::app
