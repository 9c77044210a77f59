/*
 * Wires the generate screen together: both constructors build the parts with this object as their
 * frame, and the connections carry one part's signal to a slot of another. Work from a part comes
 * in boxed through run_part or run_part_load and is handed to the base class, which runs it. The
 * core is null until adopt_services gets real services or a test passes its own, so the code here
 * checks it before use. A successful loadDecks fills the deck list and corrects the chosen id, and
 * decksChanged announces both.
 */
#include "generate_view_model.h"

#include <QSettings>
#include <algorithm>
#include <utility>

#include "app/shell/ai/ai_config.h"
#include "app/shell/app_notifications.h"
#include "app/shell/travik_logger.h"
#include "app/shell/backend/backend_client.h"
#include "app/shell/sound/switched_sound_effects.h"
#include "app/shell/websources/source_request.h"
#include "app/ui/artwork/review_artwork.h"
#include "facade_generation_core.h"
#include "part_common.h"

namespace travik::features::generate {

GenerateViewModel::GenerateViewModel(QObject* parent) : AsyncViewModel(parent) { make_parts(); }

GenerateViewModel::GenerateViewModel(std::shared_ptr<GenerationCore> core, QThreadPool* pool, Chime chime,
                                     Announce announce, QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)), chime_(std::move(chime)), announce_(std::move(announce)) {
  make_parts();
}

// The parts are children of this object, so Qt deletes them with it. Staging must be created
// before the jobs and the pictures, since `*staging_` is dereferenced for both, and connect_parts
// comes last because it needs the finished pointers.
void GenerateViewModel::make_parts() {
  GenerateFrame& screen = *this;
  sources_ = new SourcesViewModel(screen, this);
  staging_ = new StagingViewModel(screen, this);
  jobs_ = new GenerationJobsViewModel(
      screen, *staging_,
      [this] {
        // The ids are collected when a job asks for them, not when the parts are built, so a job
        // sees the documents loaded by then, in the order the sources part holds them.
        std::vector<std::string> ids;
        for (const auto& document : sources_->document_records()) ids.push_back(document.id);
        return ids;
      },
      this);
  quick_entry_ = new QuickEntryViewModel(screen, this);
  topic_cards_ = new TopicCardsViewModel(screen, this);
  pictures_ = new PicturesViewModel(screen, *staging_, this);
  connect_parts();
}

void GenerateViewModel::connect_parts() {
  // The documents show how many drafts of each await review.
  connect(jobs_, &GenerationJobsViewModel::draftsStaged, sources_, &SourcesViewModel::loadDocuments);
  connect(staging_, &StagingViewModel::draftDeleted, sources_, &SourcesViewModel::loadDocuments);
  connect(staging_, &StagingViewModel::draftsCleared, sources_, &SourcesViewModel::loadDocuments);
  // The jobs hear of cleared drafts but not of a single deletion: deleting one draft reloads the
  // documents and leaves the job's state as it is.
  connect(staging_, &StagingViewModel::draftsCleared, jobs_, &GenerationJobsViewModel::return_to_idle);
  connect(staging_, &StagingViewModel::pendingCardsChanged, pictures_, &PicturesViewModel::draftsChanged);
  connect(sources_, &SourcesViewModel::topicSourceAdded, jobs_, &GenerationJobsViewModel::generate_unless_running);
  connect(sources_, &SourcesViewModel::topicLookupOffline, topic_cards_, &TopicCardsViewModel::offlineTopicFallback);
}

void GenerateViewModel::run_part(app::PartWork work) {
  // A virtual method can't be a template, so the frame's typed `run` boxes its result first and
  // this one instantiation serves every result type.
  run_action<app::PartWork::Boxed>(std::move(work.work), std::move(work.apply), std::move(work.failed));
}

void GenerateViewModel::run_part_load(Load kind, app::PartWork work) {
  AsyncViewModel::run_load<app::PartWork::Boxed>(kind_of(kind), std::move(work.work), std::move(work.apply),
                                                 std::move(work.failed));
}

// The reference matters: starting a load and superseding it must reach the same member object. As
// the kinds have separate objects, a new Decks load leaves a running Job load alone.
app::AsyncViewModel::LoadKind& GenerateViewModel::kind_of(Load kind) {
  switch (kind) {
    case Load::Documents: return documents_load_;
    case Load::Decks: return decks_load_;
    case Load::Job: return job_load_;
  }
  // Getting here is undefined behaviour, so a new enumerator of Load needs its own case above.
  std::unreachable();
}

void GenerateViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) {
    core_ = std::make_shared<FacadeGenerationCore>(services->core_source(), app::ai_config::route_of(services));
    // The player opens the audio device only on the first approval.
    auto chime = std::make_shared<app::SwitchedSoundEffects>(
        services->settings_file(), QString::fromLatin1(ui::kReviewArtFolder),
        app::error_line_writer(services->logger(), "QtEffectPlayer::load"));
    // The lambda shares ownership of the player, which therefore lives as long as chime_ or a copy
    // of it.
    chime_ = [chime] { chime->service().play(travik::system::SoundEffect::AchievementUnlock); };
    if (const auto* backend = services->backend()) {
      app::set_web_source_contact(backend->web_domain(), backend->support_email());
    }
    sources_->use_web();
    pictures_->use_web();
    // The guarded pointer turns null when the notification center is destroyed, so a later
    // announce does nothing instead of calling a dead object.
    QPointer<app::NotificationCenter> events(services->events());
    announce_ = [events](const QString& name) {
      if (events) events->post(name);
    };
  }
}

QString GenerateViewModel::media_dir() const { return core_ ? core_->media_dir() : QString(); }

QVariantList GenerateViewModel::available_decks() const {
  QVariantList out;
  for (const auto& d : decks_) out << QVariantMap{{"id", q(d.id)}, {"name", q(d.name)}, {"cardCount", d.card_count}};
  return out;
}

void GenerateViewModel::set_selected_deck_id(const QString& id) {
  // Writing the same id again emits nothing, so a binding that writes its value back does not
  // loop.
  if (selected_deck_id_ == id) return;
  selected_deck_id_ = id;
  emit decksChanged();
}

QString GenerateViewModel::deck_name(const QString& id) const {
  for (const auto& deck : decks_) {
    if (q(deck.id) == id) return q(deck.name);
  }
  return QStringLiteral("deck");
}

void GenerateViewModel::show_success(const QString& text) {
  success_message_ = text;
  emit successChanged();
}

void GenerateViewModel::dismissSuccess() {
  if (success_message_.isEmpty()) return;
  success_message_.clear();
  emit successChanged();
}

bool GenerateViewModel::require_core(const QString& missing_text) {
  if (core_ && core_->available()) return true;
  set_error(missing_text);
  return false;
}

bool GenerateViewModel::requireChosenDeck() { return require_chosen_deck(); }

bool GenerateViewModel::require_chosen_deck() {
  if (!selected_deck_id_.isEmpty()) return true;
  set_error(QStringLiteral("Select a deck first"));
  return false;
}

void GenerateViewModel::loadDocuments() { sources_->loadDocuments(); }

void GenerateViewModel::loadDecks() {
  if (!core_ || !core_->available()) {
    set_error(kNotInitialized);
    // The list is emptied but the chosen id stays, so a later load that still contains that deck
    // keeps the learner's choice.
    decks_.clear();
    emit decksChanged();
    return;
  }
  AsyncViewModel::run_load<CoreResult<std::vector<facade::FfiDeck>>>(
      decks_load_,
      [core = core_, user = user_id()]() -> app::Outcome<CoreResult<std::vector<facade::FfiDeck>>> {
        return core->get_decks(user);
      },
      [this](CoreResult<std::vector<facade::FfiDeck>>& loaded) {
        // A failure reported by the core arrives here as a value, so both results are handled in
        // this callback.
        if (!loaded) {
          set_error("Couldn't load decks: " + loaded.error());
          decks_.clear();
          emit decksChanged();
          return;
        }
        decks_ = std::move(*loaded);
        // A chosen deck that is gone is replaced, so no job drafts into it.
        const bool chosen_exists = std::any_of(decks_.begin(), decks_.end(),
                                               [&](const auto& deck) { return q(deck.id) == selected_deck_id_; });
        // With "b" chosen and decks "a" and "c" loaded, the choice becomes "a"; with no decks it
        // becomes empty, and require_chosen_deck then refuses.
        if (!chosen_exists) selected_deck_id_ = decks_.empty() ? QString() : q(decks_.front().id);
        emit decksChanged();
      });
}

}  // namespace travik::features::generate
