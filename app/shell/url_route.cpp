/*
 * Sorts a URL into the route the app should follow, without acting on it. Opened URLs are tested
 * for the sign-in callback, then a deck file, then a friend invite; what matches none of these is
 * treated like a browsing URL, which yields either attribution parameters or Ignored.
 */
#include "app/shell/url_route.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace travik::app {
namespace {

std::optional<QString> first_handle(const QUrl& url) {
  // Values come back percent-decoded, so "a%20b" is "a b". The first "handle" decides even when it
  // is empty; a later one isn't tried.
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  for (const auto& [key, value] : items) {
    if (key == "handle") return value;
  }
  return std::nullopt;
}

}  // namespace

bool is_deck_file_extension(const QString& suffix) {
  const QString lowered = suffix.toLower();
  return lowered == "apkg" || lowered == "colpkg" || lowered == "travik";
}

UrlRoute route_browsing_url(const QUrl& url, const QString& web_domain) {
  LinkParameters parameters = link_parameters(url, web_domain);
  if (parameters.empty()) return route::Ignored{};
  return route::Attribution{std::move(parameters)};
}

UrlRoute route_opened_url(const QUrl& url, bool sign_in_pending, const QString& web_domain) {
  const bool custom_scheme = url.scheme() == "travik";
  // A callback ends here whether or not a sign-in is pending, so its URL never reaches the
  // attribution step below.
  if (custom_scheme && url.host() == "oauth-callback") {
    if (sign_in_pending) return route::SignInCallback{url};
    return route::UnexpectedCallback{};
  }
  // Only the last suffix counts: "verbs.v2.apkg" is a deck file. Other local files fall through to
  // the browsing route.
  if (url.isLocalFile() && is_deck_file_extension(QFileInfo(url.toLocalFile()).suffix())) {
    return route::DeckFile{url.toLocalFile()};
  }
  if (custom_scheme && url.host() == "add-friend") {
    // An invite with a missing or empty handle isn't an error; it falls through to the browsing
    // route.
    if (auto handle = first_handle(url); handle && !handle->isEmpty()) return route::FriendInvite{*handle};
  }
  return route_browsing_url(url, web_domain);
}

}  // namespace travik::app
