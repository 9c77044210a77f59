/*
 * Turns a link into an optional deck slug and creator slug. The host decides whether the path and
 * `ref` are read, the scheme whether `slug` is; a link that matches neither gives an empty result.
 */
#include "app/shell/links/link_parameters.h"

#include <QUrlQuery>

namespace travik::app {
namespace {

// The first query item of that name; later items are never consulted.
std::optional<QString> first_query_value(const QUrl& url, const QString& name) {
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) {
    // An empty value is returned too, so "?ref=&ref=ann" gives an empty text and the caller then
    // sets no creator.
    if (key == name) return value;
  }
  return std::nullopt;
}

bool is_product_host(const QString& host, const QString& web_domain) {
  if (web_domain.isEmpty() || host.isEmpty()) return false;
  QString domain = web_domain.toLower();
  QString lowered = host.toLower();
  return lowered == domain || lowered.endsWith("." + domain);
}

void read_web_link(const QUrl& url, LinkParameters& result) {
  const QStringList pieces = url.path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
  // "/review/abc/more" gives "abc"; further pieces are ignored.
  if (pieces.size() >= 2 && pieces[0] == "review") result.deck_slug = pieces[1];
  if (auto ref = first_query_value(url, "ref"); ref && !ref->isEmpty()) result.creator_slug = *ref;
}

void read_custom_scheme_link(const QUrl& url, LinkParameters& result) {
  auto slug = first_query_value(url, "slug");
  if (!slug || slug->isEmpty()) return;
  if (url.host() == "deck") result.deck_slug = *slug;
  if (url.host() == "creator") result.creator_slug = *slug;
}

}  // namespace

LinkParameters link_parameters(const QUrl& url, const QString& web_domain) {
  LinkParameters result;
  if (!url.isValid()) return result;
  if (is_product_host(url.host(), web_domain)) read_web_link(url, result);
  if (url.scheme() == "travik") read_custom_scheme_link(url, result);
  return result;
}

}  // namespace travik::app
