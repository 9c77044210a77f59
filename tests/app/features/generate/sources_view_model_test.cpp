// The sources of the generate screen: document rows, uploads and the smart
// source field (pages, topics, videos).
#include "app/features/generate/sources_view_model.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <filesystem>
#include <sys/stat.h>

#include "app/shell/app_notifications.h"
#include "tests/app/features/generate/generate_fixture.h"

namespace travik::features::generate {
namespace {

using namespace test;

// Drives the sources of the generate screen through the view model and checks what shows against
// what reached the fixture's core_. Files go through checks first and then to the core, which
// processes them into source rows. Text typed into the source field is sorted into a topic, a link
// or a video, handed to a lookup, and the answer is stored under a file name made from its title
// or video id. A topic goes on to drafting when a deck is chosen. Uploads and lookups share one
// uploading flag and the screen's one error text, so tests read both after each step.
class SourcesViewModelTest : public GenerateScreenTest {};

// Each source row shows its type's icon, its age against the clock and the
// drafts from it still awaiting review.
TEST_F(SourcesViewModelTest, ADocumentRowTellsItsTypeAgeAndDraftsAwaitingReview) {
  // The three rows vary one thing each: an upper-case type, a timestamp with T and Z, and an age
  // of whole days. Sizes show in thousands of bytes: 253952 gives 254 KB where division by 1024
  // would give 248, and 849 rounds up to 1 KB.
  core_->documents = {FfiDocument{"d-a", "notes.PDF", "PDF", 253952, 12, "2026-05-01 14:00:59", 3},
                      FfiDocument{"d-b", "plan.pptx", "pptx", 849, 1, "2026-05-01T14:00:59Z", 0},
                      FfiDocument{"d-c", "a.md", "md", 2048, 2, "2026-04-28 14:03:59", 1}};
  // A fixed clock keeps the ages exact: 14:00:59 to 14:03:59 is 3 minutes, and 28 April at the
  // same time of day is 3 days back.
  model_.set_clock(app::AppClock::fixed(QDateTime(QDate(2026, 5, 1), QTime(14, 3, 59), QTimeZone::utc())));
  load();
  const QVariantList rows = model_.sources()->documents();
  ASSERT_EQ(rows.size(), 3);
  const auto row = [&](int i) { return rows[i].toMap(); };
  EXPECT_EQ(row(0)["icon"], "doc.richtext");
  EXPECT_EQ(row(0)["detail"], QString::fromUtf8("254 KB \u00b7 12 chunks \u00b7 3 min. ago"));
  EXPECT_EQ(row(0)["pendingText"], "3 awaiting review");
  // A time in another form leaves the age out.
  EXPECT_EQ(row(1)["icon"], "doc");
  // Besides the missing age, a count of one reads "chunk" without the s.
  EXPECT_EQ(row(1)["detail"], QString::fromUtf8("1 KB \u00b7 1 chunk"));
  EXPECT_EQ(row(1)["pendingText"], "");
  EXPECT_EQ(row(2)["icon"], "text.badge.checkmark");
  EXPECT_EQ(row(2)["detail"], QString::fromUtf8("2 KB \u00b7 2 chunks \u00b7 3 days ago"));
  EXPECT_EQ(row(2)["pendingText"], "1 awaiting review");
}

TEST_F(SourcesViewModelTest, UploadingHoldsWhileAnyUploadRuns) {
  load();
  auto first = std::make_shared<Gate>(), second = std::make_shared<Gate>();
  // Each upload is held at a gate, so the test decides when one ends while the other still runs.
  core_->upload_gates = {first, second};
  model_.sources()->uploadDocument(QUrl::fromLocalFile(write("one.txt", "first")));
  model_.sources()->uploadDocument(QUrl::fromLocalFile(write("two.txt", "second")));
  EXPECT_TRUE(model_.sources()->is_uploading());
  first->open();
  // The sources already loaded number two, so a count of 3 means exactly one upload has landed.
  // The wait is on the count because the second upload is still held.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.sources()->document_count() == 3; }, 5000));
  // The flag must outlast the first upload: clearing it when one finishes would show the screen as
  // idle with work still running.
  EXPECT_TRUE(model_.sources()->is_uploading());
  second->open();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(model_.sources()->is_uploading());
  EXPECT_EQ(model_.sources()->document_count(), 4);
}

TEST_F(SourcesViewModelTest, UploadsAreCheckedBeforeTheCoreSeesThem) {
  const auto big = dir_.file("huge.pdf");
  std::ofstream(big).close();
  // 50 * 1024 * 1024 is 52,428,800, so this is one byte over the limit. Resizing sets the length
  // without writing the content.
  std::filesystem::resize_file(big, 52'428'801);
  const auto fifo = dir_.file("pipe.pdf");
  // Opening a FIFO for reading blocks until something writes to it, so the kind of file has to be
  // found out without a plain open. The .pdf name makes sure its format is not what gets it
  // refused.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    QString path;
    QString error;
  } cases[] = {
      {QString::fromStdString(big), "File exceeds 50MB limit. Try a smaller document."},
      {QString::fromStdString(fifo), "Upload failed: not a regular file"},
      {"/dev/null", "Upload failed: not a regular file"},
      {write("anim.gif", "GIF89a"), "Unsupported file format. Use PDF, DOCX, TXT, Markdown, PPTX, or a photo."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    model_.sources()->uploadDocument(QUrl::fromLocalFile(c.path));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.error(), c.error);
    EXPECT_FALSE(model_.sources()->is_uploading());
  }
  // Checked after all four refusals: none was handed to the core and none left a row behind.
  EXPECT_TRUE(core_->processed.empty());
  EXPECT_EQ(model_.sources()->document_count(), 0);

  // An upper-case extension is accepted. The name keeps its case while the type sent to the core
  // is lowered to "pdf".
  model_.sources()->uploadDocument(QUrl::fromLocalFile(write("Lecture.PDF", "%PDF-1.4")));
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Lecture.PDF");
  EXPECT_EQ(core_->processed[0].file_type, "pdf");
  // The last refusal left its format error on the screen, so an empty text here shows that a good
  // upload clears it.
  EXPECT_EQ(model_.error(), "");
}

// Makes the answer to a topic lookup. The title matters most to the tests, since the stored file
// name is built from it.
app::WebSource article_named(const std::string& title) {
  return {title, "https://en.wikipedia.org/wiki/" + title, std::string(250, 'x'), "Source: " + title};
}

// Replaces both web lookups with ones that only record the question and keep its callback, so no
// network is used. An answer arrives when a test calls the callback, which lets answers come late,
// out of order or after a cancel.
class WebSourceTest : public GenerateScreenTest {
 protected:
  WebSourceTest() {
    model_.sources()->set_source_lookup({[this](const QString& topic, app::SourceDone done) {
                                           ask({topic, "topic"}, std::move(done));
                                         },
                                         [this](const QString& link, app::SourceDone done) {
                                           ask({link, "link"}, std::move(done));
                                         }});
  }
  // Both lists grow together, so pending_[i] answers asked_[i]. The second half of the pair tells
  // which lookup was chosen, topic or link.
  void ask(std::pair<QString, QString> what, app::SourceDone done) {
    asked_.push_back(std::move(what));
    pending_.push_back(std::move(done));
  }
  // The detail stays empty and the status is 0 unless given; tests that need a detail build the
  // error themselves.
  static app::SourceOutcome failing(app::WebSourceErrorKind kind, int status = 0) {
    return std::unexpected(app::WebSourceError{kind, {}, status});
  }
  using Asked = std::pair<QString, QString>;
  std::vector<Asked> asked_;
  std::vector<app::SourceDone> pending_;
};

TEST_F(WebSourceTest, ATopicIsLookedUpStoredAndDraftedFrom) {
  load();
  // Queued before the topic is submitted, because storing the article starts the drafting by
  // itself: the test never calls generateCards.
  core_->jobs.push_back({nullptr, {}, {draft("c1")}});
  model_.sources()->submitSource("  red fox ");
  ASSERT_EQ(asked_.size(), 1u);
  // The spaces around the typed text are gone before the lookup, and the status line quotes the
  // trimmed topic too.
  EXPECT_EQ(asked_[0], (Asked{"red fox", "topic"}));
  EXPECT_TRUE(model_.sources()->is_uploading());
  EXPECT_EQ(model_.sources()->upload_status(), QString::fromUtf8("Looking up \u201cred fox\u201d on Wikipedia\u2026"));
  pending_[0](article_named("Red fox"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.jobs()->generation_state() == "complete"; }, 5000));
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Red fox (Wikipedia).txt");
  EXPECT_EQ(core_->processed[0].file_type, "txt");
  // The job names the document the core has just stored, not one of the sources loaded earlier.
  EXPECT_EQ(core_->generated[0].first, "doc-Red fox (Wikipedia).txt");
  EXPECT_FALSE(model_.sources()->is_uploading());
  EXPECT_EQ(model_.sources()->upload_status(), "");
}

TEST_F(WebSourceTest, WithoutADeckTheTopicWaitsAsASource) {
  // Emptied before load(), so that loading finds no deck to choose. The article is still stored,
  // but there is nowhere to draft to.
  core_->decks.clear();
  load();
  model_.sources()->submitSource("red fox");
  pending_[0](article_named("Red fox"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.success_message(),
            QString::fromUtf8("Added \u201cRed fox\u201d as a source. Pick a deck, then Generate Cards."));
  EXPECT_TRUE(core_->generated.empty());
}

TEST_F(WebSourceTest, APageIsStoredAsASourceWithoutDrafting) {
  load();
  model_.sources()->submitSource("https://example.com/foxes");
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], (Asked{"https://example.com/foxes", "link"}));
  EXPECT_EQ(model_.sources()->upload_status(), QString::fromUtf8("Fetching page\u2026"));
  pending_[0](app::WebSource{"Foxes: a guide", "https://example.com/foxes", std::string(250, 'x'), "Source: x"});
  ASSERT_TRUE(settle());
  ASSERT_EQ(core_->processed.size(), 1u);
  // The colon of the title is dropped from the file name, and a page gets no "(Wikipedia)" mark as
  // a looked-up topic does.
  EXPECT_EQ(core_->processed[0].filename, "Foxes a guide.txt");
  // A deck is chosen here, as in the topic test, so it is the kind of source that stops the
  // drafting.
  EXPECT_TRUE(core_->generated.empty());
  EXPECT_FALSE(model_.sources()->is_uploading());
}

TEST_F(WebSourceTest, AReplacedOrCancelledFetchEndsSilently) {
  load();
  model_.sources()->submitSource("first topic");
  // A second submission replaces the first lookup without a cancel. An article's address counts as
  // a link, even on Wikipedia.
  model_.sources()->submitSource("https://de.wikipedia.org/wiki/Roter_Fuchs");
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1], (Asked{"https://de.wikipedia.org/wiki/Roter_Fuchs", "link"}));
  // The first answer comes late, failing: nothing shows.
  pending_[0](failing(app::WebSourceErrorKind::Network));
  EXPECT_EQ(model_.error(), "");
  // The late failure must not end the second lookup, which still owns the flag.
  EXPECT_TRUE(model_.sources()->is_uploading());
  model_.sources()->cancelWebFetch();
  EXPECT_FALSE(model_.sources()->is_uploading());
  // A good answer after a cancel has to be dropped as well; settle() gives a wrongly started store
  // time to reach the core before the check.
  pending_[1](article_named("Roter Fuchs"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(core_->processed.empty());
  EXPECT_EQ(model_.error(), "");
}

TEST_F(WebSourceTest, TheOfflineActionRunsOnlyForTheCurrentLookup) {
  load();
  int first = 0, second = 0;
  // The action is the caller's own answer to being offline and takes the place of the screen's
  // error.
  model_.sources()->add_topic_source("first", [&] { ++first; });
  model_.sources()->add_topic_source("second", [&] { ++second; });
  pending_[0](failing(app::WebSourceErrorKind::Offline));
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(model_.sources()->is_uploading());
  pending_[1](failing(app::WebSourceErrorKind::Offline));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(model_.error(), "");  // the action decides what shows
  EXPECT_FALSE(model_.sources()->is_uploading());
  // A cancelled lookup runs no action either.
  model_.sources()->add_topic_source("third", [&] { ++first; });
  model_.sources()->cancelWebFetch();
  pending_[2](failing(app::WebSourceErrorKind::Offline));
  EXPECT_EQ(first, 0);
  // Typed in the field, an offline topic says so.
  core_->offline_answers = false;
  model_.sources()->submitSource("fourth");
  pending_[3](failing(app::WebSourceErrorKind::Offline));
  ASSERT_TRUE(settle());
  EXPECT_EQ(model_.error(), "You're offline. Connect to the internet to pull from the web.");
}

TEST_F(WebSourceTest, ALinkWithoutSchemeThatIsNoPageIsLookedUpAsATopic) {
  using K = app::WebSourceErrorKind;
  struct Case {
    const char* typed;
    K failure;
    bool as_topic;
  } cases[] = {
      {"node.io/intro", K::Http, true},          {"node.io/intro", K::NotEnoughText, true},
      {"node.io/intro", K::Blocked, true},       {"node.io/intro", K::UnsupportedContent, true},
      {"node.io/intro", K::TooLarge, false},     {"node.io/intro", K::Offline, false},
      {"https://node.io/intro", K::Http, false},
  };
  load();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" ") + std::to_string(static_cast<int>(c.failure)));
    // Emptied for each case so that index 0 is the page lookup and index 1 the topic lookup that
    // may follow it.
    asked_.clear();
    pending_.clear();
    model_.clearError();
    model_.sources()->submitSource(c.typed);
    pending_[0](failing(c.failure, 404));
    // The second lookup is asked for within the callback of the first, so no wait is needed before
    // counting.
    EXPECT_EQ(asked_.size(), c.as_topic ? 2u : 1u);
    if (c.as_topic) {
      EXPECT_EQ(asked_[1], (Asked{c.typed, "topic"}));
      EXPECT_EQ(model_.error(), "");
      pending_[1](failing(K::Offline));  // a fallback lookup found offline shows nothing
      EXPECT_EQ(model_.error(), "");
    } else {
      EXPECT_EQ(model_.error(), QString::fromStdString(app::web_source_error_text({c.failure, {}, 404})));
    }
    EXPECT_FALSE(model_.sources()->is_uploading());
  }
}

TEST_F(WebSourceTest, AFailedLookupSaysWhy) {
  load();
  model_.sources()->submitSource("zzzz qqqq");
  // The detail of the error carries the topic, which the message quotes.
  pending_[0](std::unexpected(app::WebSourceError{app::WebSourceErrorKind::NoArticle, "zzzz qqqq", 0}));
  EXPECT_EQ(model_.error(), QString::fromUtf8("Couldn't find a Wikipedia article for \u201czzzz qqqq\u201d. "
                                              "Try a more specific topic, or paste a link."));
  EXPECT_FALSE(model_.sources()->is_uploading());
}

TEST_F(WebSourceTest, AFetchWhoseSourceCannotBeStoredEnds) {
  load();
  // The page itself is fetched; it is the storing that fails. The flag must still drop, and the
  // message is worded like that of a file upload.
  core_->fail_processing = "disk full";
  model_.sources()->submitSource("https://example.com/foxes");
  pending_[0](app::WebSource{"Foxes", "https://example.com/foxes", std::string(250, 'x'), "Source: x"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.sources()->is_uploading(); }, 5000));
  EXPECT_EQ(model_.error(), "Upload failed: disk full");
}

TEST_F(WebSourceTest, AVideoLinkBecomesItsCaptionTranscript) {
  load();
  std::vector<QString> links;
  std::vector<app::TranscriptDone> videos;
  // The first function fetches the transcript, the second decides whether a text takes the video
  // path.
  model_.sources()->set_video_lookup(
      [&](const QString& link, app::TranscriptDone done) {
        links.push_back(link);
        videos.push_back(std::move(done));
      },
      [](const QString& text) {
        return text.toLower().contains("youtube.com") || text.toLower().contains("youtu.be");
      });
  // Any text naming the video host takes the video path, a sentence too.
  model_.sources()->submitSource(" https://www.YouTube.com/watch?v=dQw4w9WgXcQ ");
  model_.sources()->submitSource("a talk on youtube.com about tides");
  // The link is trimmed but keeps its case, which matters because video ids are case-sensitive.
  ASSERT_EQ(links,
            (std::vector<QString>{"https://www.YouTube.com/watch?v=dQw4w9WgXcQ", "a talk on youtube.com about tides"}));
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(model_.sources()->is_uploading());
  // Both run: neither replaces the other.
  videos[1](std::unexpected(app::YouTubeError::NoVideoId));
  EXPECT_EQ(model_.error(), "Couldn't extract video ID from that URL.");
  EXPECT_TRUE(model_.sources()->is_uploading());
  const std::string captions = "Never gonna give you up, never gonna let you down";
  videos[0](app::VideoTranscript{"dQw4w9WgXcQ", QString::fromStdString(captions)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.sources()->is_uploading(); }, 5000));
  ASSERT_EQ(core_->processed.size(), 1u);
  EXPECT_EQ(core_->processed[0].filename, "Video dQw4w9WgXcQ (captions).txt");
  // The size equals that of the captions, 49 bytes, so nothing is added to the text before it is
  // stored.
  EXPECT_EQ(core_->processed[0].size, captions.size());
}

// Captions of under 40 characters (after trimming) are no source: nothing
// is stored and the learner is told to try a video with subtitles.
TEST_F(WebSourceTest, AFewWordsOfCaptionsAreNotStored) {
  load();
  std::vector<app::TranscriptDone> videos;
  model_.sources()->set_video_lookup(
      [&](const QString&, app::TranscriptDone done) { videos.push_back(std::move(done)); },
      [](const QString& text) { return text.contains("youtu.be"); });
  model_.sources()->submitSource("https://youtu.be/dQw4w9WgXcQ");
  ASSERT_EQ(videos.size(), 1u);
  // With its padding the text has 45 characters, but 39 after trimming, one short of the limit.
  // Counting before trimming would let it through.
  videos[0](app::VideoTranscript{"dQw4w9WgXcQ", "   " + QString(39, 'a') + "\n  "});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.sources()->is_uploading(); }, 5000));
  EXPECT_TRUE(core_->processed.empty());
  EXPECT_EQ(model_.error(), "Couldn't fetch captions \u2014 try a video with subtitles enabled.");
}

TEST_F(WebSourceTest, OfflineATopicIsDraftedWhenTheRouteAnswersWithoutTheInternet) {
  load();
  core_->route_reply = kThreeCards;
  model_.sources()->submitSource("Mitochondria");
  pending_[0](failing(app::WebSourceErrorKind::Offline));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.topic_cards()->local_ai_cards_added() == 3; }, 5000));
  ASSERT_TRUE(settle());
  // The route is asked once whether it can answer offline, and one prompt follows for the topic.
  EXPECT_EQ(core_->offline_checks, std::vector<std::string>{"ollama"});
  ASSERT_EQ(core_->routed.size(), 1u);
  EXPECT_NE(core_->routed[0].prompt.find("for the topic: Mitochondria"), std::string::npos);

  // With no deck chosen, or no route that answers offline, it says what is
  // missing.
  struct Case {
    bool answers;
    bool deck;
    const char* error;
  };
  for (const Case& c : {Case{true, false, "You're offline \u2014 select a deck to generate on-device."},
                        Case{false, true, "You're offline. Connect to the internet to pull from the web."}}) {
    core_->offline_answers = c.answers;
    // An empty id means no deck is chosen. Each case lacks just one of the two needs, so each
    // message has a single cause.
    model_.set_selected_deck_id(c.deck ? "d1" : "");
    model_.sources()->submitSource("Ribosomes");
    // The newest callback belongs to the topic just submitted; the earlier ones have been
    // answered.
    pending_.back()(failing(app::WebSourceErrorKind::Offline));
    ASSERT_TRUE(settle());
    EXPECT_EQ(model_.error(), QString::fromUtf8(c.error));
    EXPECT_FALSE(model_.topic_cards()->is_local_ai_generating());
  }
  // Still the one prompt from the first topic: neither case sent anything to the route.
  EXPECT_EQ(core_->routed.size(), 1u);
}

}  // namespace
}  // namespace travik::features::generate
