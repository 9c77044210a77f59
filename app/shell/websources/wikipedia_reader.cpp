/*
 * Turns a topic or a title into an article through one or two Wikipedia API requests. A topic is
 * first searched for a single best title, which is then read just like a title given directly.
 * Both requests go through the same JSON helper, which checks the address before using the network
 * and hands on either the body or an error. Parsing the answers is left to the functions of the
 * logic folder.
 */
#include "app/shell/websources/wikipedia_reader.h"

#include <QSettings>
#include <QUrlQuery>

#include "app/shell/ai/ai_config.h"
#include "app/shell/websources/source_request.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {

// Each setting falls back on its own, so a file that sets just the domain still gets the public
// API template.
WikipediaHosts WikipediaHosts::from_settings(const QString& settings_file) {
  QSettings settings(settings_file, QSettings::IniFormat);
  return {settings.value(kApiKey, QStringLiteral("https://{lang}.wikipedia.org/w/api.php")).toString(),
          settings.value(kDomainKey, QStringLiteral("wikipedia.org")).toString()};
}

// The host must be present as well as the scheme, so an address such as "https:" alone is refused.
bool allowed_source_address(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty()) return false;
  return scheme == "https" || (scheme == "http" && app::is_loopback_host(url.host()));
}

WikipediaReader::WikipediaReader(WikipediaHosts hosts, QObject* parent) : QObject(parent), hosts_(std::move(hosts)) {}

void WikipediaReader::get_json(const QUrl& url, BodyDone done) {
  // A refused address is reported before this call returns, so callers must be ready for their
  // callback to run at once.
  if (!allowed_source_address(url)) {
    done(std::unexpected(WebSourceError{WebSourceErrorKind::InvalidUrl, {}, 0}));
    return;
  }
  // The API answers where it is asked; a redirect elsewhere is not followed.
  fetch_source_data(network_, url, "application/json", Redirects::Refused, this, [done = std::move(done)](auto answer) {
    if (!answer) return done(std::unexpected(answer.error()));
    done(std::move(answer->body));
  });
}

void WikipediaReader::article_for_topic(const QString& topic, const QString& language, SourceDone done) {
  const QString trimmed = QString::fromStdString(trim_text(topic.toStdString()));
  // A topic of nothing but white space ends here, without a request.
  if (trimmed.isEmpty()) {
    done(std::unexpected(WebSourceError{WebSourceErrorKind::NoArticle, {}, 0}));
    return;
  }
  QUrl url(QString::fromStdString(wikipedia_api_address(hosts_.api_template.toStdString(), language.toStdString())));
  QUrlQuery query;
  query.setQueryItems({{"action", "query"},
                       {"list", "search"},
                       {"srsearch", trimmed},
                       {"srlimit", "1"},
                       {"srnamespace", "0"},
                       {"format", "json"},
                       {"formatversion", "2"}});
  url.setQuery(query);
  // The callback starts a second request on the reader, so it first checks that the reader still
  // exists; if not, it ends without calling done.
  QPointer<WikipediaReader> self(this);
  get_json(url, [self, trimmed, language, done = std::move(done)](auto body) mutable {
    if (!self) return;
    if (!body) return done(std::unexpected(body.error()));
    // The answer holds one result at most because the query sets srlimit to 1.
    const auto title = wikipedia_search_title(body->toStdString(), trimmed.toStdString());
    if (!title) return done(std::unexpected(title.error()));
    self->article(QString::fromStdString(*title), language, std::move(done));
  });
}

void WikipediaReader::article(const QString& title, const QString& language, SourceDone done) {
  const QUrl api(
      QString::fromStdString(wikipedia_api_address(hosts_.api_template.toStdString(), language.toStdString())));
  QUrl url = api;
  QUrlQuery query;
  query.setQueryItems({{"action", "query"},
                       {"prop", "extracts|info"},
                       {"explaintext", "1"},
                       {"exsectionformat", "plain"},
                       {"redirects", "1"},
                       {"inprop", "url"},
                       {"titles", title},
                       {"format", "json"},
                       {"formatversion", "2"}});
  url.setQuery(query);
  // Where the article's own page is, when the answer gives no address.
  QUrl base = api;
  // The base keeps the scheme and host of the API address and swaps its path: "/w/api.php" becomes
  // "/wiki/". Clearing the query drops one that the configured template may carry.
  base.setPath(QStringLiteral("/wiki/"));
  base.setQuery(QString());
  get_json(url, [title, base = base.toString().toStdString(), done = std::move(done)](auto body) {
    if (!body) return done(std::unexpected(body.error()));
    done(wikipedia_article_source(body->toStdString(), title.toStdString(), base));
  });
}

}  // namespace travik::app
