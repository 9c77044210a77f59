/*
 * Tests the part of the picture search that needs no network: the query items, the filters on
 * licence, address and size, the cleaning of titles and artists, and the texts put on a card. The
 * page and answer helpers build a search reply in which everything passes, and a test then spoils
 * one detail to see its effect. Most of those checks go through commons_candidates, which turns a
 * reply into ranked candidates or a no-results error. The remaining tests cover the byte check of
 * a downloaded file and the credit and error texts.
 */
#include "app/shell/websources/logic/commons_images.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace travik::app {
namespace {

using Json = nlohmann::json;
using K = CommonsImageErrorKind;

// Thumbnails must come from this origin, and page builds its addresses under it.
const CommonsOrigins kOrigins{"https://upload.example.org"};

// One search hit as the API gives it, every test passing unless changed.
Json page(int index, std::string title = "File:Red_fox.jpg") {
  // The index serves both as the rank and as part of the thumbnail address, so a test can tell
  // from the address which page a candidate came from.
  return {{"index", index},
          {"title", title},
          {"imageinfo",
           Json::array({{{"mime", "image/jpeg"},
                         {"thumburl", "https://upload.example.org/thumb/960px-" + std::to_string(index) + ".jpg?x=1"},
                         {"descriptionurl", "https://commons.example.org/wiki/" + title},
                         {"width", 1200},
                         {"height", 800},
                         {"extmetadata",
                          {{"License", {{"value", "cc-by-sa-4.0"}}},
                           {"LicenseShortName", {{"value", "CC BY-SA 4.0"}}},
                           {"Artist", {{"value", "<a href=\"https://x\">light &amp; shadow</a>"}}}}}}})}};
}
// Returns a reference into the page, so assigning through it changes the page itself.
Json& info(Json& p) { return p["imageinfo"][0]; }

std::string answer(const std::vector<Json>& pages) { return Json{{"query", {{"pages", pages}}}}.dump(); }

std::vector<std::string> ids(const std::vector<CommonsImageCandidate>& candidates) {
  std::vector<std::string> out;
  for (const auto& c : candidates) out.push_back(c.id);
  return out;
}

TEST(CommonsSearch, AsksForTwiceTheCandidatesAtLeastEight) {
  // The result is twice the limit but never below 8: 3 gives 6 and is raised to 8, 4 gives exactly
  // 8, and 5 is the first row where doubling decides, with 10.
  struct Case {
    int limit, asked;
  } cases[] = {{1, 8}, {3, 8}, {4, 8}, {5, 10}, {12, 24}};
  for (const auto& c : cases) EXPECT_EQ(commons_hits_asked(c.limit), c.asked) << c.limit;
  const auto items = commons_search_items("red fox", 12);
  // Items are checked by position, so adding or reordering a query item means adjusting the
  // indexes below.
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[2], (std::pair<std::string, std::string>{"gsrsearch", "red fox filetype:bitmap|drawing"}));
  EXPECT_EQ(items[4], (std::pair<std::string, std::string>{"gsrlimit", "24"}));
  EXPECT_EQ(items[8].second, "LicenseShortName|License|Artist");
}

TEST(CommonsSearch, LicenceFilter) {
  // Either the code or the short name can show that a licence is free, but a restriction in either
  // one overrules it: cc-by-nc-4.0 is refused although its short name says CC BY 4.0. Public
  // domain passes while Public domain mark does not, and pd-old passes while pdm does not, so a
  // matching beginning is not enough.
  struct Case {
    const char* code;
    const char* short_name;
    bool free;
  } cases[] = {
      {"cc-by-sa-4.0", "CC BY-SA 4.0", true},
      {"cc-by-nc-4.0", "CC BY 4.0", false},
      {"pd", "", true},
      {"", "Public domain", true},
      {"", "", false},
      {"CC0", "", true},
      {"cc0-1.0", "", true},
      {"pd-old", "", true},
      {"", "CC BY 2.0", true},
      {"cc-by-sa-3.0", "CC BY-SA 3.0 No Derivatives", false},
      {"", "CC BY ND 2.0", false},
      {"gfdl", "GFDL", false},
      {"cc-by-sa-4.0", "CC BY-SA NC", false},
      {"", "Attribution noncommercial", false},
      {"", "Public domain mark", false},
      {"pdm", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_free_license(c.code, c.short_name), c.free) << c.code << " / " << c.short_name;
}

TEST(CommonsSearch, TitlesAreCleaned) {
  // The File: prefix is matched with its exact case. An ending is cut only when it is short: jpeg
  // with 4 characters goes, backup with 6 stays. The last row has an ending of 4 characters but 8
  // UTF-8 bytes, so the length is counted in characters.
  struct Case {
    const char* title;
    const char* clean;
  } cases[] = {
      {"File:Red_fox_in_snow.jpeg", "Red fox in snow"},
      {"File:Map.svg", "Map"},
      {"File:Notes.backup", "Notes.backup"},
      {"Image:Red_fox.png", "Image:Red fox"},
      {"file:Lower.png", "file:Lower"},
      {"File:No_dot", "No dot"},
      {"File:Caf\u00E9.\u00E9\u00E9\u00E9\u00E9", "Caf\u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_commons_title(c.title), c.clean) << c.title;
}

TEST(CommonsSearch, MarkupIsStripped) {
  // Tags are removed before entities are decoded; in the other order the encoded script tag would
  // vanish instead of becoming visible text. The result can therefore contain angle brackets and
  // must be escaped again before it goes into HTML.
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"<a href=\"https://x\">light &amp; shadow</a>", "light & shadow"},
      {"  <b>Jane</b>\n\t<i>Doe</i> ", "Jane Doe"},
      {"see ![alt](/media/x.png) here", "see here"},
      {"&lt;script&gt;", "<script>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_markup(c.text), c.plain) << c.text;
}

TEST(CommonsSearch, CandidatesComeInRankOrderAndPassEveryFilter) {
  Json unranked = page(0, "File:Unranked.jpg");
  // A page without an index is kept and sorts ahead of index 1.
  unranked.erase("index");
  const auto found = commons_candidates(
      answer({page(3, "File:C.jpg"), page(1, "File:A.jpg"), unranked, page(2, "File:B.jpg")}), "fox", 12, kOrigins);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(ids(*found), (std::vector<std::string>{"File:Unranked.jpg", "File:A.jpg", "File:B.jpg", "File:C.jpg"}));
  const auto& first = found->at(1);
  EXPECT_EQ(first.title, "A");
  // The query part ?x=1 that page adds is cut from the address.
  EXPECT_EQ(first.thumb_url, "https://upload.example.org/thumb/960px-1.jpg");
  EXPECT_EQ(first.full_url, first.thumb_url);
  EXPECT_EQ(first.license_short, "CC BY-SA 4.0");
  EXPECT_EQ(first.artist, "light & shadow");
}

TEST(CommonsSearch, UnusablePagesAreSkippedAndTheRestStillRead) {
  // Each entry spoils one field of a page that would otherwise pass, so a skipped page points to
  // that single rule. The user part and look-alike entries both begin with the text of the allowed
  // origin yet lead to another host, so comparing only the beginning of the address would let them
  // through.
  std::vector<std::pair<const char*, std::function<void(Json&)>>> spoilers = {
      {"pdf", [](Json& p) { info(p)["mime"] = "application/pdf"; }},
      {"upper-case mime", [](Json& p) { info(p)["mime"] = "Image/png"; }},
      {"119 high", [](Json& p) { info(p)["height"] = 119; }},
      {"fractional width", [](Json& p) { info(p)["width"] = 1200.5; }},
      {"no thumbnail", [](Json& p) { info(p).erase("thumburl"); }},
      {"non-commercial", [](Json& p) { info(p)["extmetadata"]["LicenseShortName"]["value"] = "CC BY-NC-SA 4.0"; }},
      {"no metadata", [](Json& p) { info(p).erase("extmetadata"); }},
      {"no title", [](Json& p) { p.erase("title"); }},
      {"empty imageinfo", [](Json& p) { p["imageinfo"] = Json::array(); }},
      // A picture from anywhere but the media origin is never fetched.
      {"file thumbnail", [](Json& p) { info(p)["thumburl"] = "file:///etc/passwd"; }},
      {"foreign thumbnail", [](Json& p) { info(p)["thumburl"] = "https://evil.example/x.jpg"; }},
      {"plain http thumbnail", [](Json& p) { info(p)["thumburl"] = "http://upload.example.org/x.jpg"; }},
      {"user part", [](Json& p) { info(p)["thumburl"] = "https://upload.example.org@evil.example/x.jpg"; }},
      {"look-alike host", [](Json& p) { info(p)["thumburl"] = "https://upload.example.org.evil.example/x.jpg"; }},
      {"http description", [](Json& p) { info(p)["descriptionurl"] = "http://commons.example.org/wiki/x"; }},
      {"script description", [](Json& p) { info(p)["descriptionurl"] = "javascript:alert(1)"; }},
  };
  for (auto& [name, spoil] : spoilers) {
    // The spoiled page has the better rank, so it would come first in the result if its filter
    // failed.
    Json bad = page(1, "File:Bad.jpg");
    spoil(bad);
    const auto found = commons_candidates(answer({bad, page(2, "File:Good.jpg")}), "fox", 3, kOrigins);
    ASSERT_TRUE(found.has_value()) << name;
    EXPECT_EQ(ids(*found), std::vector<std::string>{"File:Good.jpg"}) << name;
  }
}

TEST(CommonsSearch, StopsAtTheLimit) {
  std::vector<Json> pages;
  // The pages arrive in reverse rank order. Cutting to 3 before sorting would give P10, P9 and P8,
  // so the limit has to apply after the ranking.
  for (int i = 10; i >= 1; --i) pages.push_back(page(i, "File:P" + std::to_string(i) + ".jpg"));
  const auto found = commons_candidates(answer(pages), "fox", 3, kOrigins);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(ids(*found), (std::vector<std::string>{"File:P1.jpg", "File:P2.jpg", "File:P3.jpg"}));
}

TEST(CommonsSearch, AnAnswerWithoutCandidatesIsNoResults) {
  Json nc = page(1);
  info(nc)["extmetadata"]["License"]["value"] = "cc-by-nc-4.0";
  // A broken body, missing pages, pages of the wrong type and pages that are all filtered out end
  // in the same error. The caller cannot tell from it whether the reply was malformed or just held
  // nothing usable.
  for (const std::string body : {std::string("not json"), std::string("{}"), std::string(R"({"query":{}})"),
                                 std::string(R"({"query":{"pages":{}}})"), answer({nc}), answer({}),
                                 std::string(R"({"query":{"pages":[1]}})")}) {
    const auto found = commons_candidates(body, "red fox", 3, kOrigins);
    ASSERT_FALSE(found.has_value()) << body;
    EXPECT_EQ(commons_error_text(found.error()),
              "No freely licensed images found for \u201Cred fox\u201D. Try a shorter, more specific search.");
  }
}

TEST(CommonsSearch, ArtistIsCutAndAnEmptyShortNameShowsTheCode) {
  Json p = page(1);
  // 80 characters are cut to 60 with no ellipsis added.
  info(p)["extmetadata"]["Artist"]["value"] = std::string(80, 'a');
  // With an empty short name the licence code is shown in upper case, so pd becomes PD.
  info(p)["extmetadata"]["LicenseShortName"]["value"] = "";
  info(p)["extmetadata"]["License"]["value"] = "pd";
  const auto found = commons_candidates(answer({p}), "fox", 3, kOrigins);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->front().artist, std::string(60, 'a'));
  EXPECT_EQ(found->front().license_short, "PD");
}

TEST(CommonsImages, TypeByMagicBytes) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes in the literals, where a plain C string would end. The
  // 11-byte row holds the complete PNG signature and is still refused, so 12 bytes are the
  // minimum; the svg row is longer than that and fails on its content.
  struct Case {
    std::string bytes;
    std::optional<std::string> extension;
  } cases[] = {
      {"GIF89a\0\0\0\0\0\0"s, "gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "webp"},
      {"RIFF\x10\0\0\0WAVEfmt "s, std::nullopt},
      {"\x89PNG\r\n\x1a\n\0\0\0\x0d"s, "png"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01"s, "jpg"},
      {"\x89PNG\r\n\x1a\n\0\0\0"s, std::nullopt},  // 11 bytes
      {"<svg xmlns='x'/>"s, std::nullopt},
      {""s, std::nullopt},
  };
  // The size is printed as the label because the bytes themselves are not readable text.
  for (const auto& c : cases) EXPECT_EQ(image_extension(c.bytes), c.extension) << c.bytes.size();
}

TEST(CommonsImages, CreditAndSnippetAreEscaped) {
  CommonsImageCandidate candidate;
  candidate.title = "Fish & \"Chips\" <b>";
  candidate.license_short = "CC BY 4.0";
  // With no artist set, the name and its separator are both left out.
  EXPECT_EQ(credit_line(candidate), "Image: Wikimedia Commons \u00B7 CC BY 4.0");
  candidate.artist = "<Jane>";
  // The credit line is plain text and keeps the angle brackets as they are. Escaping happens in
  // html_snippet below, which also encodes the quotes because the title ends up inside the alt
  // attribute.
  EXPECT_EQ(credit_line(candidate), "Image: <Jane> \u00B7 Wikimedia Commons \u00B7 CC BY 4.0");
  EXPECT_EQ(html_snippet({"0b9a.png", candidate}),
            "<br><img src=\"/media/0b9a.png\" alt=\"Fish &amp; &quot;Chips&quot; &lt;b&gt;\"><br><small>Image: "
            "&lt;Jane&gt; \u00B7 Wikimedia Commons \u00B7 CC BY 4.0</small>");
}

TEST(CommonsImages, ErrorTexts) {
  // In these rows the detail text shows up only for SaveFailed and the number only for Http; the
  // other kinds have fixed sentences.
  struct Case {
    CommonsImageError error;
    const char* text;
  } cases[] = {
      {{K::Network, "", 0}, "Couldn't reach Wikimedia Commons. Check your connection and try again."},
      {{K::Http, "", 503}, "Wikimedia Commons refused the request (HTTP 503). Try again in a moment."},
      {{K::SaveFailed, "disk full", 0}, "Couldn't save the image: disk full"},
      {{K::Offline, "", 0}, "You're offline. Connect to the internet to find images."},
      {{K::NotAnImage, "", 0}, "That file isn't an image Travik can show."},
      {{K::TooLarge, "", 0}, "That image is too large to add to a card."},
  };
  for (const auto& c : cases) EXPECT_EQ(commons_error_text(c.error), c.text);
}

}  // namespace
}  // namespace travik::app
