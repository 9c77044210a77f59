/*
 * Checks how a URL is read and sorted. link_parameters() extracts a deck and a creator, and the
 * two route functions pick one alternative of a variant, of which Attribution carries such
 * parameters. Opened URLs can reach each of the routes in the table, while those from browsing
 * activity are tested to yield attribution or nothing. Every call receives the web domain as an
 * argument, so no outside configuration is involved.
 */
#include "app/shell/links/url_route.h"

#include <gtest/gtest.h>

#include "app/shell/links/link_parameters.h"

namespace travik::app {
namespace {

const QString kDomain = "example.org";

TEST(UrlRouteTest, FirstApplicableRuleWins) {
  using namespace route;
  // The number is the alternative's position in the variant, so inserting or reordering
  // alternatives means renumbering these rows.
  struct Case {
    const char* url;
    bool sign_in_pending;
    size_t expected_route;  // index into UrlRoute
  };
  // The first two rows share one URL, and only the pending sign-in decides between 0 and 1. An
  // empty handle or id counts like a missing one and gives 5.
  const Case cases[] = {
      {"travik://oauth-callback?code=secret", true, 0},   // SignInCallback
      {"travik://oauth-callback?code=secret", false, 1},  // UnexpectedCallback
      {"file:///tmp/deck.APKG", false, 2},                // DeckFile
      {"file:///tmp/collection.colpkg", false, 2},
      {"file:///tmp/notes.txt", false, 5},           // Ignored
      {"travik://add-friend?handle=amy", false, 3},  // FriendInvite
      {"travik://add-friend?handle=", false, 5},
      {"travik://add-friend", false, 5},
      {"travik://deck?slug=spanish", false, 4},  // Attribution
      {"https://other.net/review/spanish?ref=amy", false, 5},
      {"travik://open-deck?id=d1", false, 6},  // OpenDeck
      {"travik://open-deck?id=", false, 5},
      {"travik://open-deck", false, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route_opened_url(QUrl(c.url), c.sign_in_pending, kDomain).index(), c.expected_route) << c.url;
  }
}

TEST(UrlRouteTest, FriendInviteTakesTheFirstHandle) {
  auto routed = route_opened_url(QUrl("travik://add-friend?src=qr&handle=amy&handle=bob"), false, kDomain);
  ASSERT_TRUE(std::holds_alternative<route::FriendInvite>(routed));
  EXPECT_EQ(std::get<route::FriendInvite>(routed).handle, "amy");
}

TEST(UrlRouteTest, AnOpenDeckLinkCarriesAnyDeckIdWhole) {
  // These ids hold characters with a meaning of their own in a URL: unescaped, "a&id=b" would read
  // back as "a".
  for (const QString id : {"d1", "5f0c-41aa", "a&id=b", "x y+z%20/?#", "\u00e9t\u00e9"}) {
    // The link is turned into text and parsed again, the way it travels between programs, so lost
    // escaping would show.
    auto routed = route_opened_url(QUrl(open_deck_url(id).toString()), false, kDomain);
    ASSERT_TRUE(std::holds_alternative<route::OpenDeck>(routed)) << qPrintable(id);
    EXPECT_EQ(std::get<route::OpenDeck>(routed).deck_id, id);
  }
}

TEST(UrlRouteTest, BrowsingActivityIsOnlyEverAttribution) {
  // The same link gives FriendInvite when opened; met while browsing it must not start an
  // invitation.
  EXPECT_TRUE(
      std::holds_alternative<route::Ignored>(route_browsing_url(QUrl("travik://add-friend?handle=amy"), kDomain)));
  EXPECT_TRUE(std::holds_alternative<route::Ignored>(route_browsing_url(QUrl("file:///tmp/a.apkg"), kDomain)));
  auto routed = route_browsing_url(QUrl("https://link.example.org/review/spanish-101?ref=maria"), kDomain);
  ASSERT_TRUE(std::holds_alternative<route::Attribution>(routed));
  EXPECT_EQ(std::get<route::Attribution>(routed).parameters.deck_slug, "spanish-101");
}

TEST(LinkParametersTest, ReadsWebAndCustomSchemeLinks) {
  struct Case {
    const char* url;
    std::optional<QString> deck;
    std::optional<QString> creator;
  };
  // The host must be the domain itself or end in it after a dot, in any letter case:
  // "link.example.org" passes, "notexample.org" does not. The first `ref` decides even when empty,
  // so "?ref=&ref=maria" names no creator.
  const Case cases[] = {
      {"https://link.example.org/review/spanish-101/extra?ref=maria", "spanish-101", "maria"},
      {"https://LINK.EXAMPLE.ORG/review/spanish-101?ref=maria", "spanish-101", "maria"},
      {"https://example.org/review", std::nullopt, std::nullopt},
      {"https://example.org/decks/spanish-101", std::nullopt, std::nullopt},
      {"https://example.org/review/x?ref=&ref=maria", "x", std::nullopt},
      {"https://notexample.org/review/x?ref=maria", std::nullopt, std::nullopt},
      {"https://other.net/review/x?ref=maria", std::nullopt, std::nullopt},
      {"travik://deck?slug=spanish", "spanish", std::nullopt},
      {"travik://deck", std::nullopt, std::nullopt},
      {"travik://deck?slug=", std::nullopt, std::nullopt},
      {"travik://creator?slug=maria", std::nullopt, "maria"},
  };
  for (const Case& c : cases) {
    LinkParameters parameters = link_parameters(QUrl(c.url), kDomain);
    EXPECT_EQ(parameters.deck_slug, c.deck) << c.url;
    EXPECT_EQ(parameters.creator_slug, c.creator) << c.url;
  }
}

TEST(LinkParametersTest, WithoutAConfiguredDomainWebLinksCarryNothing) {
  EXPECT_TRUE(link_parameters(QUrl("https://example.org/review/x?ref=maria"), "").empty());
  // Links of the app's own scheme do not depend on the domain and still carry their slug.
  EXPECT_EQ(link_parameters(QUrl("travik://deck?slug=s"), "").deck_slug, "s");
}

}  // namespace
}  // namespace travik::app
