/*
 * Gives staged drafts pictures from the web, one at a time for a chosen candidate or in a pass
 * over the selected drafts that lack one. Both ways end in attach_web_image, which downloads,
 * reads the draft again, stores its new back through the core and only then changes the staged
 * copy. The pass is a chain of callbacks: illustrate_next searches, the reply attaches,
 * illustrate_counted publishes the counts and moves on, and finish_illustrating closes. Its counts
 * live in an IllustratePass shared by the callbacks, while illustrate_ is the copy the screen
 * reads. A lookup has to be set first, by use_web or set_image_lookup.
 */
#include "pictures_view_model.h"

#include <QPointer>
#include <algorithm>

#include "generate/logic/illustrate_texts.h"
#include "part_common.h"
#include "app/shell/websources/logic/card_images.h"
#include "app/shell/websources/logic/image_search_words.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

// The number offered on screen and the targets of the pass both come from this test, so they agree
// when the pass starts.
bool lacks_image(const facade::FfiPendingCard& card) {
  return card.selected && !app::has_local_image(card.front_content, card.back_content);
}

}  // namespace

// The drafts of one pass, as they were when it started, and its counts.
struct PicturesViewModel::IllustratePass {
  // Copies, so that edits and removals during the pass cannot shift the indexes. The search words
  // come from these copies, while attach_web_image finds the current draft by its id.
  std::vector<facade::FfiPendingCard> targets;
  int attached = 0;
  // Searches that gave no hit, whether as a NoResults error or as an empty list. The progress
  // shows the sum with failed as skipped; the closing texts take the two apart.
  int no_free = 0;
  int failed = 0;
  std::string reason;  // why the last failed card failed
  // Read only between steps, before a search and after a successful one, so a download already
  // begun still finishes and is counted.
  bool stopped = false;
};

PicturesViewModel::PicturesViewModel(GenerateFrame& screen, StagedDrafts& drafts, QObject* parent)
    : QObject(parent), screen_(screen), drafts_(drafts) {}

PicturesViewModel::~PicturesViewModel() = default;

QDateTime PicturesViewModel::now() const { return screen_.now(); }

void PicturesViewModel::use_web() {
  // commons_ owns the service and the two lambdas below hold its bare pointer, so it must be
  // replaced together with them, as here.
  commons_ = std::make_unique<app::CommonsImageService>(app::CommonsHosts::from_settings(screen_.settings_file()),
                                                        screen_.work_pool());
  image_lookup_.search = [service = commons_.get()](const QString& query, int limit, app::CommonsSearchDone done) {
    service->search(query, limit, std::move(done));
  };
  image_lookup_.download = [service = commons_.get()](const app::CommonsImageCandidate& candidate,
                                                      const QString& directory, app::CommonsDownloadDone done) {
    service->download(candidate, directory, std::move(done));
  };
}

QVariantMap PicturesViewModel::illustrate_progress() const {
  if (!illustrate_) return {};
  const auto& p = *illustrate_;
  return {{"done", p.done},
          {"total", p.total},
          {"currentTitle", p.current_title},
          {"attached", p.attached},
          {"skipped", p.skipped},
          {"startedAt", p.started_at},
          {"position", q(rules::illustrate_position(p.done, p.total))},
          {"currentLine", q(rules::illustrate_current(p.current_title.toStdString()))},
          {"countsLine", q(rules::illustrate_counts(p.attached, p.skipped))}};
}

int PicturesViewModel::cards_lacking_image() const {
  const auto& drafts = drafts_.pending_records();
  return static_cast<int>(std::count_if(drafts.begin(), drafts.end(), lacks_image));
}

QString PicturesViewModel::illustrate_description() const {
  return q(rules::illustrate_description(cards_lacking_image()));
}

QString PicturesViewModel::imageSearchWords(const QString& cardId) const {
  const auto& drafts = drafts_.pending_records();
  const auto it =
      std::find_if(drafts.begin(), drafts.end(), [id = cardId.toStdString()](const auto& c) { return c.id == id; });
  if (it == drafts.end()) return {};
  return q(app::image_search_query(it->front_content, it->back_content, it->card_type));
}

void PicturesViewModel::search_images(const QString& query, int limit, app::CommonsSearchDone done) {
  // Without a lookup the error arrives inside this call, so a caller must be ready for done to run
  // before search_images returns.
  if (!image_lookup_.search)
    return done(std::unexpected(app::CommonsImageError{app::CommonsImageErrorKind::Network, {}, 0}));
  image_lookup_.search(query, limit, std::move(done));
}

void PicturesViewModel::attach_web_image(const app::CommonsImageCandidate& candidate, const QString& card_id,
                                         AttachDone done) {
  const std::string id = card_id.toStdString();
  // The draft as it is now: it may have been edited or removed meanwhile.
  const auto staged = [self = QPointer<PicturesViewModel>(this), id]() -> std::optional<facade::FfiPendingCard> {
    if (!self) return std::nullopt;
    const auto& drafts = self->drafts_.pending_records();
    const auto it = std::find_if(drafts.begin(), drafts.end(), [&](const auto& c) { return c.id == id; });
    if (it == drafts.end()) return std::nullopt;
    return *it;
  };
  // Asked before the download, so that no file is fetched for a draft that has gone, and again
  // after it, since the draft can go while the download runs.
  if (!staged()) return done(QString::fromLatin1(rules::kCardNotStaged));
  const auto& core = screen_.core();
  // A missing core, an unavailable one and an unset media folder all become an empty folder, which
  // the next test turns away.
  const QString folder = core && core->available() ? core->media_dir() : QString();
  if (folder.isEmpty() || !image_lookup_.download) return done(kNotAvailable);
  QPointer<PicturesViewModel> self(this);
  image_lookup_.download(candidate, folder, [self, id, staged, done](app::CommonsDownloadOutcome saved) {
    // When the view model goes during the download, done is not called. In the store's reply below
    // it is still called, and only the staged copy is left alone.
    if (!self) return;
    if (!saved) return done(q(app::commons_error_text(saved.error())));
    const auto card = staged();
    if (!card) return done(QString::fromLatin1(rules::kCardNotStaged));
    // Built from the draft as it is after the download, so that text edited in the meantime is
    // kept.
    const std::string back = app::back_with_image(card->back_content, app::html_snippet(*saved));
    auto& screen = self->screen_;
    screen.run<CoreResult<void>>(
        [core = screen.core(), user = screen.user_id(), id, front = card->front_content, back,
         selected = card->selected]() -> app::Outcome<CoreResult<void>> {
          return core->update_pending_card(id, user, front, back, selected);
        },
        [self, id, back, done](CoreResult<void>& stored) {
          if (!stored) return done("Couldn't add the image: " + stored.error());
          // The staged copy follows the core's: a failed store returns above and leaves the draft
          // on screen unchanged.
          if (self) self->drafts_.set_back(id, back);
          done({});
        });
  });
}

void PicturesViewModel::illustrateSelectedCards() {
  if (illustrate_) return;
  illustrate_failure_.clear();
  auto pass = std::make_shared<IllustratePass>();
  const auto& drafts = drafts_.pending_records();
  std::copy_if(drafts.begin(), drafts.end(), std::back_inserter(pass->targets), lacks_image);
  if (pass->targets.empty()) {
    screen_.show_success(QString::fromLatin1(rules::kEveryCardIllustrated));
    return;
  }
  // Must be set before illustrate_next runs, which writes into it without a test. It also marks
  // the pass as running, which makes a second call return at the top.
  illustrate_ = IllustrateProgress{0, static_cast<int>(pass->targets.size()), {}, 0, 0, screen_.now()};
  illustrate_pass_ = pass;
  emit illustrateChanged();
  illustrate_next(pass, 0);
}

void PicturesViewModel::stopIllustrating() {
  // Only raises the flag; the pass ends itself at its next step. Without a running pass this does
  // nothing.
  if (illustrate_pass_) illustrate_pass_->stopped = true;
}

void PicturesViewModel::dismissIllustrateFailure() {
  if (illustrate_failure_.isEmpty()) return;
  illustrate_failure_.clear();
  emit illustrateChanged();
}

// Takes on the draft at index, or closes the pass. With three targets, indexes 0, 1 and 2 each
// start a search and index 3 finishes. While the third draft is in hand, done is 2 of 3.
void PicturesViewModel::illustrate_next(const std::shared_ptr<IllustratePass>& pass, std::size_t index) {
  if (pass->stopped || index == pass->targets.size()) return finish_illustrating(pass);
  const auto& card = pass->targets[index];
  const QString words = q(app::image_search_query(card.front_content, card.back_content, card.card_type));
  illustrate_->done = static_cast<int>(index);
  illustrate_->current_title = words;
  emit illustrateChanged();
  QPointer<PicturesViewModel> self(this);
  search_images(words, app::kIllustrateSearchLimit, [self, pass, index](app::CommonsSearchOutcome found) {
    if (!self) return;
    if (!found) {
      // Being offline ends the whole pass instead of counting against one draft, as the remaining
      // drafts need the same connection. Pictures already attached stay.
      if (found.error().kind == app::CommonsImageErrorKind::Offline) {
        // No summary: the pass ends with the reason.
        self->illustrate_.reset();
        self->illustrate_pass_.reset();
        self->illustrate_failure_ = q(app::commons_error_text(found.error()));
        emit self->illustrateChanged();
        return;
      }
      if (found.error().kind == app::CommonsImageErrorKind::NoResults) {
        ++pass->no_free;
      } else {
        ++pass->failed;
        pass->reason = app::commons_error_text(found.error());
      }
      return self->illustrate_counted(pass, index);
    }
    // A stop made during the search takes effect here, before the download, and the draft in hand
    // counts neither as attached nor as skipped.
    if (pass->stopped) return self->finish_illustrating(pass);
    if (found->empty()) {
      ++pass->no_free;
      return self->illustrate_next(pass, index + 1);
    }
    // One draft's failure does not end the pass: it is counted, its reason replaces the last one,
    // and the next draft follows.
    self->attach_web_image(found->front(), q(pass->targets[index].id), [self, pass, index](const QString& failure) {
      if (!self) return;
      if (failure.isEmpty()) {
        ++pass->attached;
      } else {
        ++pass->failed;
        pass->reason = failure.toStdString();
      }
      self->illustrate_counted(pass, index);
    });
  });
}

void PicturesViewModel::illustrate_counted(const std::shared_ptr<IllustratePass>& pass, std::size_t index) {
  illustrate_->attached = pass->attached;
  // One draft without a hit and two failed ones show as three skipped.
  illustrate_->skipped = pass->no_free + pass->failed;
  emit illustrateChanged();
  illustrate_next(pass, index + 1);
}

void PicturesViewModel::finish_illustrating(const std::shared_ptr<IllustratePass>& pass) {
  // The outcome is there by the time the progress goes. A pass that ran
  // through its cards and added nothing failed: that shows, with the
  // reason, beside the pass's control until dismissed or the next pass.
  if (pass->attached == 0 && !pass->stopped && pass->no_free + pass->failed > 0) {
    illustrate_failure_ = q(rules::illustrate_failure(pass->no_free, pass->failed, pass->reason));
  } else {
    screen_.show_success(q(rules::illustrate_summary(pass->attached, pass->no_free, pass->failed, pass->stopped)));
  }
  illustrate_.reset();
  illustrate_pass_.reset();
  emit illustrateChanged();
}

}  // namespace travik::features::generate
