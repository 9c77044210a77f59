// Pictures for drafted cards through the view model, on a fake core and a
// scripted picture source: the picker's attach and the illustrate pass.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <mutex>

#include "app/shell/frame/work_pools.h"
#include "app/features/generate/generate_view_model.h"
#include "app/features/generate/web_image_picker_model.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::generate {
namespace {

using facade::FfiPendingCard;
using K = app::CommonsImageErrorKind;

// Only the drafts matter here; every other call is unused.
class DraftsCore final : public GenerationCore {
 public:
  // The same flag empties media_dir(), so clearing it plays a closed database in both places.
  bool available() override { return open; }
  facade::FfiAiProviderConfig current_config() override { return {}; }
  CoreResult<facade::FfiDocument> process_document(const std::string&, const std::string&, const std::string&,
                                                   std::string) override {
    return std::unexpected(QStringLiteral("unused"));
  }
  // One document is enough for generateCards() to have a source to work on.
  CoreResult<std::vector<facade::FfiDocument>> get_documents(const std::string&) override {
    return std::vector{facade::FfiDocument{"doc", "notes.txt", "txt", 10, 1, "", 0}};
  }
  CoreResult<void> delete_document(const std::string&, const std::string&) override { return {}; }
  // The single blank card only lets the job succeed. The drafts a test sees come from
  // get_pending_cards().
  CoreResult<std::vector<facade::FfiGeneratedCard>> generate_cards_from_document(const std::string&, const std::string&,
                                                                                 const std::string&,
                                                                                 const facade::FfiAiProviderConfig&,
                                                                                 facade::FfiAiEffort,
                                                                                 const std::string&) override {
    return std::vector<facade::FfiGeneratedCard>(1);
  }
  CoreResult<facade::FfiBatchGenResult> generate_cards_batch(const std::string&, const std::vector<std::string>&,
                                                             const std::string&, const facade::FfiAiProviderConfig&,
                                                             facade::FfiAiEffort, const std::string&) override {
    return std::unexpected(QStringLiteral("unused"));
  }
  void cancel_generation(const std::string&) override {}
  CoreResult<std::vector<FfiPendingCard>> get_pending_cards(const std::string&, const std::string&) override {
    return drafts;
  }
  // With save_error set the save fails and nothing is recorded. Otherwise the stored fields go to
  // saved while drafts stays as it was, so a changed text seen in the staging list must come from
  // the view model's own copy.
  CoreResult<void> update_pending_card(const std::string& id, const std::string&, const std::string& front,
                                       const std::string& back, bool selected) override {
    std::lock_guard lock(mutex);
    if (!save_error.isEmpty()) return std::unexpected(save_error);
    saved.push_back({id, "", "", front, back, "", selected, ""});
    return {};
  }
  // Reports success but leaves drafts alone, so a shorter staging list after a delete is the view
  // model's doing.
  CoreResult<void> delete_pending_card(const std::string&, const std::string&) override { return {}; }
  CoreResult<void> discard_all_pending_cards(const std::string&, const std::string&) override { return {}; }
  CoreResult<std::int32_t> approve_pending_cards(const std::string&, const std::string&) override { return 0; }
  CoreResult<std::vector<facade::FfiDeck>> get_decks(const std::string&) override {
    facade::FfiDeck deck;
    deck.id = "d1";
    deck.name = "Geography";
    return std::vector{deck};
  }
  CoreResult<void> create_card(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
    return {};
  }
  QString media_dir() override { return open ? QStringLiteral("/media-folder") : QString(); }
  // Illustrating never asks a model.
  bool answers_offline(const facade::FfiAiProviderConfig&) override { return false; }
  CoreResult<std::string> ask_model(const std::string&, const std::string&,
                                    const facade::FfiAiProviderConfig&) override {
    return std::unexpected(QString("no model"));
  }
  CoreResult<void> create_drafted_card(const std::string&, const std::string&, const std::string&, const std::string&,
                                       const std::string&) override {
    return {};
  }

  std::mutex mutex;
  // While false, the core reports itself unavailable and has no media folder.
  bool open = true;
  // Empty means that saves succeed; otherwise it is the reason they fail with.
  QString save_error;
  std::vector<FfiPendingCard> drafts;
  std::vector<FfiPendingCard> saved;  // id, front, back and selected as stored
};

// The id has the form "File:<title>.png", which the picker tests use to name a candidate. The
// title and "CC0" return later in the image's alt text and caption.
app::CommonsImageCandidate hit(const std::string& title) {
  app::CommonsImageCandidate c;
  c.id = "File:" + title + ".png";
  c.title = title;
  c.full_url = c.thumb_url = "https://upload.example.org/" + title + ".png";
  c.license_short = "CC0";
  return c;
}
// Both helpers build the outcome a search callback takes. The kind of a failure decides the
// message shown; its other fields are filler.
app::CommonsSearchOutcome found(std::vector<app::CommonsImageCandidate> hits) { return hits; }
app::CommonsSearchOutcome failed(K kind) { return std::unexpected(app::CommonsImageError{kind, "x", 0}); }

// Deck, document and card type are fixed, since the tests vary only the words, the presence of a
// picture and the selection.
FfiPendingCard pending_card(const std::string& id, const std::string& front, const std::string& back,
                            bool selected = true) {
  return {id, "d1", "doc", front, back, "basic", selected, ""};
}

// Drives the real view model with two scripted functions in place of the network. Searches stay
// open until a test calls answer(), so it can look at the state in between or answer out of order.
// Downloads are answered at once, with success unless download_error_ is set.
class IllustrateTest : public ::testing::Test {
 protected:
  IllustrateTest() {
    app::test::ensure_qt_application();
    model_.pictures()->set_image_lookup(
        {[this](const QString& query, int limit, app::CommonsSearchDone done) {
           // Only recorded here; the callback is kept in search_answers_ and called when the test
           // decides.
           searches_.push_back({query, limit});
           search_answers_.push_back(std::move(done));
         },
         [this](const app::CommonsImageCandidate& candidate, const QString& folder, app::CommonsDownloadDone done) {
           downloads_.push_back({candidate.title, folder.toStdString()});
           if (download_error_) return done(std::unexpected(app::CommonsImageError{*download_error_, "", 0}));
           // Success names the stored file "<title>.png", which is where paths such as
           // /media/Fox.png come from.
           done(app::AttachedWebImage{candidate.title + ".png", candidate});
         }});
  }
  // Jobs on the pool may still use the model, and this body runs before any member is destroyed,
  // so the wait has to be here.
  ~IllustrateTest() override { pool_.waitForDone(); }

  // Drafts reach the staging list as a finished job leaves them.
  void stage(std::vector<FfiPendingCard> drafts) {
    // The core's drafts must be in place before the job runs, and the documents and decks must be
    // loaded before generateCards() can pick from them.
    core_->drafts = std::move(drafts);
    model_.loadDocuments();
    model_.loadDecks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.busy(); }, 5000));
    model_.jobs()->generateCards();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model_.jobs()->generation_state() == "complete"; }, 5000))
        << model_.error().toStdString();
    // Reaching "complete" is not enough: the tests read the staging list, so the model has to be
    // idle as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.busy(); }, 5000));
  }
  // Answers the oldest open search, then lets the attach settle.
  void answer(app::CommonsSearchOutcome outcome) {
    ASSERT_FALSE(search_answers_.empty());
    // The callback is taken off the queue before it is called, because it can start the next
    // search, which pushes onto the same queue. A failed ASSERT in this helper leaves only the
    // helper, not the test that called it.
    auto done = std::move(search_answers_.front());
    search_answers_.pop_front();
    done(std::move(outcome));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model_.busy(); }, 5000));
  }
  // Returns the failure text, empty on success. "no answer" stands for a callback that did not
  // come within five seconds, so a silent attach cannot pass for a success.
  QString attach(const app::CommonsImageCandidate& candidate, const QString& id) {
    std::optional<QString> result;
    model_.pictures()->attach_web_image(candidate, id, [&](const QString& failure) { result = failure; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    return result.value_or("no answer");
  }
  // Reads the view model's staged copy, not the core's. "(gone)" marks an id that is no longer
  // staged.
  std::string back_of(const std::string& id) const {
    for (const auto& c : model_.staging()->pending_records()) {
      if (c.id == id) return c.back_content;
    }
    return "(gone)";
  }

  struct Search {
    QString query;
    int limit;
  };
  struct Download {
    std::string title;
    std::string folder;
  };
  // Core and pool come before model_ because its initializer uses both, and members are built in
  // the order they are declared.
  std::shared_ptr<DraftsCore> core_ = std::make_shared<DraftsCore>();
  travik::app::WaitingPool pool_;
  GenerateViewModel model_{core_, &pool_, [] {}, [](const QString&) {}};
  std::vector<Search> searches_;
  // Callbacks of searches not yet answered, oldest first.
  std::deque<app::CommonsSearchDone> search_answers_;
  std::vector<Download> downloads_;
  // Unset, downloads succeed; set, each download fails with this kind until it is reset.
  std::optional<K> download_error_;
};

// A picture block in the form an attach writes it: a break, the image, another break and a small
// credit line. Recognising the whole block is what lets a later attach replace it.
const std::string kOld =
    "<br><img src=\"/media/old.png\" alt=\"Old\"><br><small>Image: Wikimedia Commons \u00B7 CC0</small>";

TEST_F(IllustrateTest, APassGivesEachSelectedDraftWithoutAPictureTheFirstFreeHit) {
  stage({pending_card("a", "Red fox", "A fox"), pending_card("b", "Volcano", "Lava"),
         pending_card("c", "Q", "![x](/media/has.png)"), pending_card("d", "Unselected", "x", false),
         pending_card("e", "Glacier", "Ice")});
  // Five drafts are staged but three count: "c" already shows a picture, written in Markdown, and
  // "d" is not selected.
  EXPECT_EQ(model_.pictures()->cards_lacking_image(), 3);
  EXPECT_EQ(model_.pictures()->illustrate_description(), "Find a free Wikimedia Commons image for 3 selected cards");
  model_.pictures()->illustrateSelectedCards();
  ASSERT_TRUE(model_.pictures()->is_illustrating());
  EXPECT_EQ(model_.pictures()->illustrate_state()->total, 3);
  model_.pictures()->illustrateSelectedCards();  // a second start while one runs does nothing
  ASSERT_EQ(searches_.size(), 1u);
  // The search uses picked words, not the whole front: "Red fox" with the back "A fox" is looked
  // up as "fox".
  EXPECT_EQ(searches_[0].query, "fox");
  EXPECT_EQ(searches_[0].limit, 3);
  EXPECT_EQ(model_.pictures()->illustrate_progress()["position"].toString(), "1 of 3");

  answer(found({hit("Fox"), hit("Other")}));
  // The first of the two hits is taken, and its block is added after the existing back text.
  EXPECT_EQ(back_of("a"),
            "A fox<br><img src=\"/media/Fox.png\" alt=\"Fox\"><br><small>Image: Wikimedia Commons \u00B7 "
            "CC0</small>");
  EXPECT_EQ(downloads_.at(0).folder, "/media-folder");
  ASSERT_EQ(core_->saved.size(), 1u);
  // The save carries the front and the selection along with the new back, so attaching a picture
  // must pass both on unchanged.
  EXPECT_EQ(core_->saved[0].front_content, "Red fox");
  EXPECT_TRUE(core_->saved[0].selected);
  EXPECT_EQ(model_.pictures()->illustrate_progress()["countsLine"].toString(), "1 added \u00B7 0 skipped");

  // "b" finds nothing and "e" finds a picture that cannot be downloaded. With "a" attached, that
  // gives one of each in the summary, and neither failure stops the pass.
  answer(failed(K::NoResults));
  download_error_ = K::TooLarge;
  answer(found({hit("Ice")}));
  EXPECT_FALSE(model_.pictures()->is_illustrating());
  EXPECT_EQ(model_.success_message(), "Added 1 image, 1 card has no free image, 1 couldn't be downloaded.");
  EXPECT_EQ(model_.error(), "");
  EXPECT_EQ(back_of("e"), "Ice");
  // "b" and "e" still lack a picture, so a later pass would offer them again.
  EXPECT_EQ(model_.pictures()->cards_lacking_image(), 2);
}

// An unreachable picture archive: nothing was added, so the pass failed,
// and says so with the reason beside the pass's control until dismissed or
// the next pass, never as a success nor as the screen's error at its top.
TEST_F(IllustrateTest, APassThatAddedNothingIsAFailureWithItsReason) {
  struct Case {
    const char* name;
    std::optional<K> download_error;  // of the picture found for "a"
    K search_error;                   // of the search for "c"
    const char* text;
  };
  // In the first case "a" and "c" fail on the network, which counts as two not downloaded, and "b"
  // has no free image. In the second "a" is found but refused, while "b" and "c" have no hits. The
  // reason is that of the refused download although later searches came back empty: no results is
  // counted but is not given as the reason.
  const Case cases[] = {
      {"archive unreachable", std::nullopt, K::Network,
       "No images added: 1 card has no free image, 2 couldn't be downloaded. Couldn't reach Wikimedia Commons. "
       "Check your connection and try again."},
      {"download refused", K::TooLarge, K::NoResults,
       "No images added: 2 cards have no free image, 1 couldn't be downloaded. That image is too large to add to a "
       "card."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stages its drafts afresh on the same model, so anything left over from the case
    // before would show.
    stage({pending_card("a", "Red fox", "A fox"), pending_card("b", "Volcano", "Lava"),
           pending_card("c", "Glacier", "Ice")});
    model_.pictures()->illustrateSelectedCards();
    if (c.download_error) {
      download_error_ = *c.download_error;
      answer(found({hit("Fox")}));
    } else {
      answer(failed(K::Network));
    }
    // Answers go to "b" and then "c", since the pass opens one search at a time in staging order.
    answer(failed(K::NoResults));
    answer(failed(c.search_error));
    EXPECT_FALSE(model_.pictures()->is_illustrating());
    EXPECT_EQ(model_.success_message(), "");
    EXPECT_EQ(model_.pictures()->illustrate_failure(), c.text);
    EXPECT_EQ(model_.error(), "");
    model_.pictures()->dismissIllustrateFailure();
    EXPECT_EQ(model_.pictures()->illustrate_failure(), "");
    download_error_.reset();
  }
}

TEST_F(IllustrateTest, NothingToIllustrateSaysSo) {
  // A picture on the front counts as well as one on the back, and "b" is left out because it is
  // not selected. So no search is started.
  stage({pending_card("a", "![x](/media/a.png)", "A"), pending_card("b", "B", "b", false)});
  model_.pictures()->illustrateSelectedCards();
  EXPECT_FALSE(model_.pictures()->is_illustrating());
  EXPECT_TRUE(searches_.empty());
  EXPECT_EQ(model_.success_message(), "Every selected card already has an image.");
  EXPECT_EQ(model_.pictures()->illustrate_description(), "Every selected card already has an image");
}

TEST_F(IllustrateTest, AStoppedPassEndsBeforeTheNextDraftAndKeepsWhatItAttached) {
  stage({pending_card("a", "Red fox", "A fox"), pending_card("b", "Volcano", "Lava"),
         pending_card("c", "Glacier", "Ice")});
  model_.pictures()->illustrateSelectedCards();
  answer(found({hit("Fox")}));
  // The search for "b" is already open when the stop comes.
  ASSERT_EQ(searches_.size(), 2u);
  model_.pictures()->stopIllustrating();
  // The card in hand finishes its search first; the progress stays till then.
  EXPECT_TRUE(model_.pictures()->is_illustrating());
  answer(found({hit("Lava")}));
  EXPECT_FALSE(model_.pictures()->is_illustrating());
  EXPECT_EQ(searches_.size(), 2u);
  // The hit for "b" arrives after the stop and is dropped without a download: two searches, but
  // only the download for "a".
  EXPECT_EQ(downloads_.size(), 1u);
  EXPECT_EQ(model_.success_message(), "Added 1 image (stopped early).");
  EXPECT_NE(back_of("a").find("/media/Fox.png"), std::string::npos);
}

TEST_F(IllustrateTest, GoingOfflineEndsThePassWithTheReasonAndNoSummary) {
  stage({pending_card("a", "Red fox", "A fox"), pending_card("b", "Volcano", "Lava"),
         pending_card("c", "Glacier", "Ice")});
  model_.pictures()->illustrateSelectedCards();
  answer(found({hit("Fox")}));
  answer(failed(K::Offline));
  EXPECT_FALSE(model_.pictures()->is_illustrating());
  // "c" is not searched: being offline ends the pass at once, unlike a draft without results. The
  // picture already attached to "a" earns no success message.
  EXPECT_EQ(searches_.size(), 2u);
  EXPECT_EQ(model_.pictures()->illustrate_failure(), "You're offline. Connect to the internet to find images.");
  EXPECT_EQ(model_.error(), "");
  EXPECT_EQ(model_.success_message(), "");
  // A new pass may start: the guard is gone, and so is the old failure.
  model_.pictures()->illustrateSelectedCards();
  EXPECT_TRUE(model_.pictures()->is_illustrating());
  EXPECT_EQ(model_.pictures()->illustrate_failure(), "");
  // Only "b" and "c" are left, because "a" kept the picture from the ended pass.
  EXPECT_EQ(model_.pictures()->illustrate_state()->total, 2);
}

TEST_F(IllustrateTest, AttachingReplacesAnEarlierPictureAndSaysWhyItFailed) {
  stage({pending_card("a", "Red fox", "A fox" + kOld + " end")});
  // The old block gives way to the new one, and the words on both sides of it, "A fox" and " end",
  // stay as they were.
  EXPECT_EQ(attach(hit("New"), "a"), "");
  EXPECT_EQ(back_of("a"),
            "A fox<br><img src=\"/media/New.png\" alt=\"New\"><br><small>Image: Wikimedia Commons \u00B7 "
            "CC0</small> end");

  struct Case {
    const char* name;
    QString id;
    bool open;
    std::optional<K> download;
    QString save_error;
    QString text;
  } cases[] = {
      {"gone", "zz", true, std::nullopt, "", "That card is no longer staged."},
      {"closed", "a", false, std::nullopt, "", "Database not available"},
      {"too large", "a", true, K::TooLarge, "", "That image is too large to add to a card."},
      {"not an image", "a", true, K::NotAnImage, "", "That file isn't an image Travik can show."},
      {"save", "a", true, std::nullopt, "database is locked", "Couldn't add the image: database is locked"},
  };
  for (const auto& c : cases) {
    core_->open = c.open;
    download_error_ = c.download;
    core_->save_error = c.save_error;
    const std::string before = back_of("a");
    EXPECT_EQ(attach(hit("Other"), c.id), c.text) << c.name;
    // The staged text must be untouched even in the save case, where the download has already
    // succeeded. So the draft changes only once the save has.
    EXPECT_EQ(back_of("a"), before) << c.name;
    // The failure goes to the caller's callback and not to the screen's error.
    EXPECT_EQ(model_.error(), "") << c.name;
  }
}

// The offer under the staging list is bound to the drafts: it is told
// again whenever the staging area changes them.
TEST_F(IllustrateTest, TheOfferFollowsTheStagedDrafts) {
  stage({pending_card("a", "Red fox", "A fox"), pending_card("b", "Volcano", "Lava")});
  EXPECT_EQ(model_.pictures()->cards_lacking_image(), 2);
  // Created after staging, so signals sent while the drafts were loaded are not counted.
  QSignalSpy told(model_.pictures(), &PicturesViewModel::draftsChanged);
  model_.staging()->deletePendingCard("a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model_.staging()->pending_count() == 1; }, 5000));
  // At least one, because a delete may announce the change more than once. What matters is that
  // the values read below are current.
  EXPECT_GE(told.size(), 1);
  EXPECT_EQ(model_.pictures()->cards_lacking_image(), 1);
  EXPECT_EQ(model_.pictures()->illustrate_description(), "Find a free Wikimedia Commons image for 1 selected card");
}

TEST_F(IllustrateTest, ThePickerSearchesTheDraftsWordsAndOnlyTheNewestSearchCounts) {
  stage({pending_card("a", "Red fox", "A fox")});
  WebImagePickerModel picker;
  picker.set_view_model(model_.pictures());
  picker.setProperty("cardId", "a");
  // start() takes its first query from the card, so the view model and cardId have to be set
  // before it.
  picker.start();
  EXPECT_EQ(picker.query(), "fox");
  ASSERT_EQ(searches_.size(), 1u);
  // The picker asks for 12 hits to choose from, where the pass asks for 3 and takes the first.
  EXPECT_EQ(searches_[0].limit, 12);
  EXPECT_FALSE(picker.can_search());  // while searching
  picker.set_query("  snow fox ");
  picker.runSearch();
  // Spaces around the typed words are cut before the search is sent.
  EXPECT_EQ(searches_.back().query, "snow fox");
  // The first answer comes last and changes nothing.
  auto first = std::move(search_answers_.front());
  // Taking the older callback out by hand leaves the newer one at the front for answer(). The
  // older one is then called with a failure, which must neither set an error nor clear the newer
  // hits.
  search_answers_.pop_front();
  answer(found({hit("Snow")}));
  first(failed(K::Http));
  EXPECT_EQ(picker.error_message(), "");
  ASSERT_EQ(picker.candidates().size(), 1);
  EXPECT_EQ(picker.candidates()[0].toMap()["accessibleName"].toString(), "Snow, CC0");
  EXPECT_FALSE(picker.is_searching());

  // White space alone is no query, and runSearch() checks that itself: the count of searches stays
  // at 2 even though it was called.
  picker.set_query(" \t ");
  EXPECT_FALSE(picker.can_search());
  picker.runSearch();
  EXPECT_EQ(searches_.size(), 2u);
}

TEST_F(IllustrateTest, APickerAttachFailureShowsItsTextAndKeepsTheCandidates) {
  stage({pending_card("a", "Red fox", "A fox")});
  WebImagePickerModel picker;
  picker.set_view_model(model_.pictures());
  picker.setProperty("cardId", "a");
  picker.start();
  answer(found({hit("Fox"), hit("Den")}));
  int attached = 0;
  QObject::connect(&picker, &WebImagePickerModel::attached, [&] { ++attached; });
  download_error_ = K::NotAnImage;
  // The argument is the candidate's id as hit() builds it, not its title.
  picker.attach("File:Fox.png");
  EXPECT_TRUE(QTest::qWaitFor([&] { return picker.error_message() != ""; }, 5000));
  EXPECT_EQ(picker.error_message(), "That file isn't an image Travik can show.");
  // An empty id means that no attach is running, so another candidate can be chosen. The grid is
  // kept for the same reason, and attached is not signalled.
  EXPECT_EQ(picker.attaching_id(), "");
  EXPECT_EQ(picker.candidates().size(), 2);
  EXPECT_EQ(attached, 0);

  download_error_.reset();
  // A second try on the same picker succeeds without a new search.
  picker.attach("File:Den.png");
  EXPECT_TRUE(QTest::qWaitFor([&] { return attached == 1; }, 5000));
  EXPECT_NE(back_of("a").find("/media/Den.png"), std::string::npos);
  // A search that fails empties the grid and says why.
  picker.runSearch();
  answer(failed(K::Offline));
  // Unlike a failed attach, a failed search leaves no earlier hits behind.
  EXPECT_EQ(picker.candidates().size(), 0);
  EXPECT_EQ(picker.error_message(), "You're offline. Connect to the internet to find images.");
}

}  // namespace
}  // namespace travik::features::generate
