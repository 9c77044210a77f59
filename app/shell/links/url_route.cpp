/*
 * Sorts an opened URL into one route by testing scheme, host and file suffix in a fixed order, and
 * builds the open-deck link that the same tests read back. What no earlier rule takes, including
 * an add-friend or open-deck link whose parameter is missing or empty, goes on to
 * route_browsing_url and ends as Attribution or Ignored. Nothing here acts on the URL or keeps
 * state.
 */
#include "app/shell/links/url_route.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace travik::app {
namespace {

std::optional<QString> first_value(const QUrl& url, const QString& wanted) {
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) {
    // The first match wins even when its value is empty: ?id=&id=7 gives an empty text, so
    // route_opened_url opens no deck.
    if (key == wanted) return value;
  }
  return std::nullopt;
}

}  // namespace

bool is_deck_file_extension(const QString& suffix) {
  const QString lowered = suffix.toLower();
  return lowered == "apkg" || lowered == "colpkg" || lowered == "travik";
}

QUrl open_deck_url(const QString& deck_id) {
  QUrl url("travik://open-deck");
  QUrlQuery query;
  // Encoded before it enters the query so that an id holding & or = stays one value: a&b is sent
  // as a%26b, and first_value decodes it again.
  query.addQueryItem("id", QString::fromUtf8(QUrl::toPercentEncoding(deck_id)));
  url.setQuery(query);
  return url;
}

UrlRoute route_browsing_url(const QUrl& url, const QString& web_domain) {
  LinkParameters parameters = link_parameters(url, web_domain);
  if (parameters.empty()) return route::Ignored{};
  return route::Attribution{std::move(parameters)};
}

UrlRoute route_opened_url(const QUrl& url, bool sign_in_pending, const QString& web_domain) {
  const bool custom_scheme = url.scheme() == "travik";
  if (custom_scheme && url.host() == "oauth-callback") {
    if (sign_in_pending) return route::SignInCallback{url};
    return route::UnexpectedCallback{};
  }
  if (url.isLocalFile() && is_deck_file_extension(QFileInfo(url.toLocalFile()).suffix())) {
    return route::DeckFile{url.toLocalFile()};
  }
  if (custom_scheme && url.host() == "add-friend") {
    if (auto handle = first_value(url, "handle"); handle && !handle->isEmpty()) return route::FriendInvite{*handle};
  }
  if (custom_scheme && url.host() == "open-deck") {
    if (auto id = first_value(url, "id"); id && !id->isEmpty()) return route::OpenDeck{*id};
  }
  return route_browsing_url(url, web_domain);
}

}  // namespace travik::app
