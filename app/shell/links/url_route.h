// Decides what an opened URL means; the first rule that applies wins.
#pragma once

#include <QString>
#include <QUrl>
#include <variant>

#include "app/shell/links/link_parameters.h"

namespace travik::app {

namespace route {
// A travik://oauth-callback while a sign-in is waiting for it.
struct SignInCallback {
  QUrl url;
};
// A travik://oauth-callback nobody asked for: dropped.
struct UnexpectedCallback {};
struct DeckFile {
  QString path;
};
struct FriendInvite {
  QString handle;
};
struct Attribution {
  LinkParameters parameters;
};
// travik://open-deck?id=<deck id>: desktop search chose a deck.
struct OpenDeck {
  QString deck_id;
};
struct Ignored {};
}  // namespace route

using UrlRoute = std::variant<route::SignInCallback, route::UnexpectedCallback, route::DeckFile, route::FriendInvite,
                              route::Attribution, route::Ignored, route::OpenDeck>;

UrlRoute route_opened_url(const QUrl& url, bool sign_in_pending, const QString& web_domain);
// A continued browsing activity only ever carries attribution.
UrlRoute route_browsing_url(const QUrl& url, const QString& web_domain);

bool is_deck_file_extension(const QString& suffix);

// The link that opens a deck's screen in Travik.
QUrl open_deck_url(const QString& deck_id);

}  // namespace travik::app
