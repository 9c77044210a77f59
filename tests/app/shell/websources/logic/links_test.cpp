/*
 * Pins three text decisions made around links: whether typed text is an address or a topic, which
 * Wikipedia edition and title an address names, and where an article extract stops being useful.
 * The functions are called separately on plain strings, so nothing here touches the network or
 * depends on test order.
 */
#include "app/shell/websources/logic/links.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// Without a scheme the ending decides: example.com passes alone, while example.xyz needs a real
// path after it, and a bare slash is not enough. With a scheme no dot is needed, but white space
// inside still makes the text a topic.
TEST(Links, TypedTextIsALinkOrATopic) {
  struct Case {
    const char* typed;
    bool link;
  } cases[] = {
      {"example.com", true},
      {"Example.COM", true},
      {"example.xyz/page", true},
      {"example.com/", true},
      {"http://x", true},
      {"HTTPS://anything at all", false},
      {"https://localhost", true},
      {"  example.org  ", true},
      {"example.xyz", false},
      {"example.xyz/", false},
      {"node.js", false},
      {"3.5", false},
      {"e.g.", false},
      {"hello world.com", false},
      {"photosynthesis", false},
      {".example.com", false},
      {"solar system", false},
      {"a.b\nc.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(looks_like_url(c.typed), c.link);
  }
}

// The subdomain is the language; www, m, mobile or none at all mean en. The domain must match
// whole at the end of the host, so notwikipedia.org and a host that merely begins with
// wikipedia.org give nothing.
TEST(Links, WikipediaArticleLinksGiveLanguageAndTitle) {
  struct Case {
    const char* address;
    std::optional<WikipediaArticle> article;
  } cases[] = {
      {"https://de.wikipedia.org/wiki/Solar_System", WikipediaArticle{"de", "Solar System"}},
      {"https://www.wikipedia.org/wiki/Mars", WikipediaArticle{"en", "Mars"}},
      {"https://m.wikipedia.org/wiki/Mars", WikipediaArticle{"en", "Mars"}},
      {"https://mobile.wikipedia.org/wiki/Mars", WikipediaArticle{"en", "Mars"}},
      {"https://wikipedia.org/wiki/Mars", WikipediaArticle{"en", "Mars"}},
      {"https://fr.wikipedia.org/wiki/Caf%C3%A9", WikipediaArticle{"fr", "Café"}},
      {"https://en.wikipedia.org/wiki/", std::nullopt},
      {"https://en.wikipedia.org/w/index.php?title=Mars", std::nullopt},
      {"https://notwikipedia.org/wiki/Mars", std::nullopt},
      {"https://wikipedia.org.evil.example/wiki/Mars", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(wikipedia_link(c.address, "wikipedia.org"), c.article);
  }
}

TEST(Links, ExtractsLoseTheirTrailingSections) {
  EXPECT_EQ(
      strip_trailing_sections("Mars is red.\n\n== History ==\nOld.\n== See also ==\nVenus\n== References ==\n[1]"),
      "Mars is red.\n\n== History ==\nOld.");
  // The cut starts at the first trailing heading and takes everything after it, so Sources goes
  // along with Notes.
  EXPECT_EQ(strip_trailing_sections("Body\n== Notes ==\nx\n== Sources ==\ny"), "Body");
  // A heading at the very start is not a trailing section.
  EXPECT_EQ(strip_trailing_sections("\n== See also ==\nSaturn"), "== See also ==\nSaturn");
}

}  // namespace
}  // namespace travik::app
