/*
 * Checks, without a network or an event loop, the functions a starter-deck install rests on:
 * reading the manifest, telling a storage "not found" answer from other errors, forming the
 * manifest's URL, and checking a deck's URL and digest. The checks return a value that is true on
 * success and otherwise carries an error, which gives both a sentence for the user and a code for
 * analytics. Those sentences and codes are compared word for word, so a change of wording has to
 * be made here too. The tests share no state and can run in any order.
 */
#include "app/features/sharing/starter_deck_manifest.h"

#include <gtest/gtest.h>

namespace travik::features::sharing {
namespace {

using Kind = StarterDeckError::Kind;

// Digests are plain text to the parser: "AB12" and "00" are accepted although a SHA-256 has 64 hex
// digits. A digest that cannot match is found only when the package is compared with it.
constexpr const char* kManifest = R"({"schema_version":1,"decks":{
  "gre":{"url":"https://db.example.com/storage/v1/object/public/starter-decks/gre.apkg","size_bytes":2048,
         "sha256":"AB12","version":3,"card_count":500,"display_name":"GRE Vocabulary"},
  "mcat":{"url":"https://db.example.com/m.apkg","size_bytes":1,"sha256":"00","version":1,"card_count":1,
          "display_name":"MCAT"}}})";

TEST(StarterDeckManifest, ReadsEveryEntryByRawSubject) {
  const auto manifest = parse_starter_deck_manifest(kManifest);
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->schema_version, 1);
  ASSERT_EQ(manifest->decks.size(), 2u);
  const StarterDeckEntry& gre = manifest->decks.at("gre");
  EXPECT_EQ(gre.url, "https://db.example.com/storage/v1/object/public/starter-decks/gre.apkg");
  // The digest keeps its upper case; ignoring the case is left to check_deck_digest.
  EXPECT_EQ(gre.sha256, "AB12");
  EXPECT_EQ(gre.card_count, 500);
  EXPECT_EQ(gre.display_name, "GRE Vocabulary");
}

TEST(StarterDeckManifest, OneBadKeyAnywhereFailsTheWhole) {
  // Each text breaks one rule: a missing key, a version given as text, no version, decks as an
  // array, a fractional size, a null URL, an entry that is no object, and an answer that is not
  // JSON. An entry is checked even if another subject is wanted.
  const char* refused[] = {
      // card_count missing in the one entry nobody asked for
      R"({"schema_version":1,"decks":{"gre":{"url":"u","size_bytes":1,"sha256":"a","version":1,"display_name":"G"}}})",
      R"({"schema_version":"1","decks":{}})",
      R"({"decks":{}})",
      R"({"schema_version":1,"decks":[]})",
      R"({"schema_version":1,"decks":{"gre":{"url":"u","size_bytes":1.5,"sha256":"a","version":1,"card_count":1,"display_name":"G"}}})",
      R"({"schema_version":1,"decks":{"gre":{"url":null,"size_bytes":1,"sha256":"a","version":1,"card_count":1,"display_name":"G"}}})",
      R"({"schema_version":1,"decks":{"gre":"https://x"}})",
      "<html>Bad gateway</html>",
  };
  for (const char* json : refused) EXPECT_FALSE(parse_starter_deck_manifest(json)) << json;
  // The counterpart to the refusals: a manifest with no decks is valid. Asking it for a subject
  // then gives subject_not_in_manifest, not a decoding error.
  EXPECT_TRUE(parse_starter_deck_manifest(R"({"schema_version":1,"decks":{}})"));
}

TEST(StorageErrorBody, NotFoundOnlyByTheTwoMarkers) {
  // One marker is enough: "error" being exactly "not_found", or "statusCode" being the text "404".
  // The second body has only the status marker, as its error text is a different one, and the last
  // shows that the same word under "message" does not count.
  const std::pair<const char*, bool> bodies[] = {
      {R"({"error":"not_found","message":"Object not found"})", true},
      {R"({"statusCode":"404","error":"Bucket not found"})", true},
      {R"({"statusCode":404,"error":"x"})", false},  // numeric status: the body does not read
      {R"({"statusCode":"403","error":"Unauthorized"})", false},
      {"", false},
      {"Forbidden", false},
      {R"({"message":"not_found"})", false},
  };
  for (const auto& [body, not_found] : bodies) EXPECT_EQ(storage_body_means_not_found(body), not_found) << body;
}

TEST(StarterDeckManifestUrl, TrimsAndDropsOneTrailingSlash) {
  // The slash is followed by a blank and a line break, so the blanks have to go before the slash
  // can be seen as the last character. Leaving it would put two slashes in front of the storage
  // path.
  EXPECT_EQ(starter_deck_manifest_url(" https://db.example.com/ \n"),
            "https://db.example.com/storage/v1/object/public/starter-decks/manifest.json");
  EXPECT_EQ(starter_deck_manifest_url("http://127.0.0.1:8123"),
            "http://127.0.0.1:8123/storage/v1/object/public/starter-decks/manifest.json");
}

TEST(DeckUrlCheck, OnlyHttpsOnTheBackendHost) {
  const char* backend = "https://db.example.com";
  // Scheme and host ignore letter case, and port 443 equals the unwritten https port, while 8443
  // is another server. The host must be equal as a whole: a comparison of beginnings would accept
  // the backend's name with more labels behind it, or with an "@", which makes it a user name in
  // front of the real host.
  const std::pair<const char*, bool> urls[] = {
      {"https://db.example.com/storage/v1/object/public/starter-decks/gre.apkg", true},
      {"HTTPS://DB.example.com:443/gre.apkg", true},
      {"http://db.example.com/gre.apkg", false},
      {"file:///etc/passwd", false},
      {"https://evil.example.net/gre.apkg", false},
      {"https://db.example.com.evil.net/gre.apkg", false},
      {"https://db.example.com@evil.net/gre.apkg", false},
      {"https://db.example.com:8443/gre.apkg", false},
  };
  for (const auto& [url, allowed] : urls) EXPECT_EQ(check_deck_url(url, backend).has_value(), allowed) << url;

  // The URL comes out of the manifest, so a refusal is reported as a manifest that could not be
  // decoded, not as a failed download. The text carries the URL.
  const auto wrong_host = check_deck_url("https://evil.example.net/gre.apkg", backend);
  ASSERT_FALSE(wrong_host);
  EXPECT_EQ(wrong_host.error().analytics_code(), "manifest_decode_failed");
  EXPECT_EQ(wrong_host.error().user_text(),
            "Deck server returned an invalid response: Deck URL is not on the deck server: "
            "https://evil.example.net/gre.apkg");
  // Text that is no URL at all gets its own wording, so the two causes can be told apart.
  const auto malformed = check_deck_url("not a url", backend);
  ASSERT_FALSE(malformed);
  EXPECT_EQ(malformed.error().user_text(), "Deck server returned an invalid response: Invalid deck URL: not a url");
}

TEST(DeckUrlCheck, PlainHttpOnlyForALoopbackBackend) {
  EXPECT_TRUE(check_deck_url("http://127.0.0.1:8123/gre.apkg", "http://127.0.0.1:8123"));
  // Loopback alone is not enough, the port has to agree as well: 9999 against 8123 is refused. In
  // the next line the hosts are equal, but the backend is not on this machine, so plain http is
  // refused.
  EXPECT_FALSE(check_deck_url("http://127.0.0.1:9999/gre.apkg", "http://127.0.0.1:8123"));
  EXPECT_FALSE(check_deck_url("http://db.example.com/gre.apkg", "http://db.example.com"));
}

TEST(DeckDigestCheck, IgnoresLetterCaseAndReportsBothDigests) {
  // SHA-256 of "abc" (FIPS 180-2 example).
  const char* abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_TRUE(check_deck_digest("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", abc));
  // The error keeps both digests in the order of the arguments for comparison and diagnosis, while
  // the sentence for the user shows neither.
  const auto mismatch = check_deck_digest("00", abc);
  ASSERT_FALSE(mismatch);
  EXPECT_EQ(mismatch.error(), (StarterDeckError{Kind::sha256_mismatch, "00", abc}));
  EXPECT_EQ(mismatch.error().user_text(), "Downloaded deck failed integrity check. Please try again.");
}

TEST(StarterDeckErrorTexts, TextsAndCodes) {
  struct Case {
    StarterDeckError error;
    std::string text;
    std::string code;
  };
  // A timeout built without a number speaks of 60 seconds, and timed_out(5) names its own limit,
  // yet both share one code. In the texts with a long dash the bytes are written as escapes; the
  // blank after the last one ends it, since a hex escape would take in any hex digits that follow.
  const Case cases[] = {
      {StarterDeckError(Kind::manifest_fetch_failed, "Manifest HTTP 404"),
       "Could not reach the deck server: Manifest HTTP 404", "manifest_fetch_failed"},
      {StarterDeckError(Kind::subject_not_in_manifest, "gre"), "No starter deck found for 'gre' yet.",
       "subject_not_in_manifest"},
      {StarterDeckError(Kind::download_failed, "Deck download HTTP 500"),
       "Could not download the starter deck: Deck download HTTP 500", "download_failed"},
      {StarterDeckError(Kind::import_failed, "Invalid input: Invalid .apkg file: no Anki database found"),
       "Could not install the starter deck: Invalid input: Invalid .apkg file: no Anki database found",
       "import_failed"},
      {StarterDeckError(Kind::db_not_initialized), "Database is not ready yet. Please relaunch.", "db_not_initialized"},
      {StarterDeckError(Kind::deck_file_missing, "https://db.example.com/gre.apkg"),
       "This starter deck file is still being prepared. Click Use Travik offline to continue, or pick a different "
       "subject.",
       "deck_file_missing"},
      {StarterDeckError(Kind::manifest_not_published),
       "Starter decks aren't available yet. Click Use Travik offline to start with an empty deck \xE2\x80\x94 you can "
       "import your own decks anytime from the Dashboard.",
       "manifest_not_published"},
      {StarterDeckError(Kind::timeout), "Deck install took longer than 60 seconds. Please try again.", "timeout"},
      {StarterDeckError::timed_out(5), "Deck install took longer than 5 seconds. Please try again.", "timeout"},
      {StarterDeckError(Kind::no_curated_deck_for_other),
       "Custom subjects don't have a prebuilt starter deck. Click Use Travik offline to continue \xE2\x80\x94 you can "
       "generate cards with TrBrain anytime.",
       "no_curated_deck_for_other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.user_text(), c.text);
    EXPECT_EQ(c.error.analytics_code(), c.code);
  }
}

TEST(StarterDeckErrorEquality, PayloadsCountExceptUnderlyingTexts) {
  // What lies beneath a failed download is a message and not part of its identity, so "a" equals
  // "b". Comparing errors therefore cannot check that message; user_text has to be compared for
  // that.
  EXPECT_EQ((StarterDeckError{Kind::download_failed, "a"}), (StarterDeckError{Kind::download_failed, "b"}));
  EXPECT_NE((StarterDeckError{Kind::subject_not_in_manifest, "gre"}),
            (StarterDeckError{Kind::subject_not_in_manifest, "sat"}));
  // Only the second digest differs, which shows that it takes part in the comparison and not just
  // the first.
  EXPECT_NE((StarterDeckError{Kind::sha256_mismatch, "00", "aa"}),
            (StarterDeckError{Kind::sha256_mismatch, "00", "bb"}));
  EXPECT_NE((StarterDeckError{Kind::timeout}), (StarterDeckError{Kind::manifest_not_published}));
}

}  // namespace
}  // namespace travik::features::sharing
