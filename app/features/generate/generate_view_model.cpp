#include "generate_view_model.h"

#include <QFileInfo>
#include <algorithm>

#include "app/system/sound/qt_effect_player.h"
#include "app/system/sound/sound_effect_service.h"
#include "app/features/review/settings_blob_store.h"
#include "app/shell/ai/ai_config.h"
#include "app/shell/ai/ai_effort.h"
#include "app/shell/app_notifications.h"
#include "app/ui/artwork/review_artwork.h"
#include "document_age.h"
#include "facade_generation_core.h"
#include "photo_text.h"
#include "generate/logic/generation_texts.h"
#include "generate/logic/knowledge_base.h"
#include "generate/logic/source_file.h"
#include "generate/logic/topic_cards_request.h"
#include "generate/logic/upload_rules.h"
#include "websources/logic/links.h"
#include "websources/logic/web_text.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

QString qs(const std::string& text) { return QString::fromStdString(text); }

const QString kNotInitialized = QStringLiteral("Database not initialized");
const QString kNotAvailable = QStringLiteral("Database not available");
// A topic looked up while offline, with no model on this machine to draft
// from instead.
constexpr char kOfflineText[] = "You're offline. Connect to the internet to pull from the web.";
constexpr char kOfflineNoDeckText[] = "You're offline \u2014 select a deck to generate on-device.";
constexpr char kNoUsableTopicCards[] = "No usable cards in the model's answer. Try again or rephrase the topic.";

// The approval chime, through the review's sound effects and the learner's
// switch; the player opens the audio device only on the first approval.
struct ApprovalChime {
  ApprovalChime()
      : player(QString::fromLatin1(ui::kReviewArtFolder)),
        effects([this](const QString& key) { return settings.read(key); }, player) {}
  review::SettingsBlobStore settings;
  travik::system::QtEffectPlayer player;
  travik::system::SoundEffectService effects;
};

// The bytes of an upload with the name it goes by, or the text shown.
struct UploadFile {
  std::string name;
  std::string bytes;
};

app::Outcome<UploadFile> read_upload(const QString& path) {
  auto bytes = rules::read_source_file(path.toStdString(), rules::kMaxUploadBytes);
  if (!bytes) return std::unexpected(qs(rules::source_file_error_text(bytes.error())));
  return UploadFile{QFileInfo(path).fileName().toStdString(), std::move(*bytes)};
}

}  // namespace

GenerateViewModel::GenerateViewModel(QObject* parent) : AsyncViewModel(parent) { follow_pending_cards(); }

GenerateViewModel::GenerateViewModel(std::shared_ptr<GenerationCore> core, QThreadPool* pool, Chime chime,
                                     Announce announce, QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)), chime_(std::move(chime)), announce_(std::move(announce)) {
  follow_pending_cards();
}

void GenerateViewModel::follow_pending_cards() {
  staged_ = new StagedCardsModel(this);
  connect(this, &GenerateViewModel::pendingCardsChanged, staged_, [this] { staged_->sync(pending_); });
}

void GenerateViewModel::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  use_pools_of(services);
  if (services) {
    core_ = std::make_shared<FacadeGenerationCore>(services->core_source(), app::ai_config::route_of(services));
    auto chime = std::make_shared<ApprovalChime>();
    chime_ = [chime] { chime->effects.play(travik::system::SoundEffect::AchievementUnlock); };
    const auto hosts = websources::WikipediaHosts::from_settings();
    wikipedia_domain_ = hosts.domain;
    web_sources_ = std::make_unique<websources::WebSourceService>(hosts, worker_pool());
    source_lookup_.topic = [service = web_sources_.get()](const QString& topic, websources::SourceDone done) {
      service->wikipedia_article(topic, QStringLiteral("en"), std::move(done));
    };
    source_lookup_.link = [service = web_sources_.get()](const QString& link, websources::SourceDone done) {
      service->fetch(link, std::move(done));
    };
    const auto video_hosts = websources::VideoHosts::from_settings();
    videos_ = std::make_unique<websources::VideoCaptionReader>(video_hosts);
    video_lookup_ = [reader = videos_.get()](const QString& link, websources::TranscriptDone done) {
      reader->transcript(link, std::move(done));
    };
    is_video_link_ = [video_hosts](const QString& text) { return video_hosts.is_video_link(text); };
    set_up_image_lookup();
    QPointer<app::NotificationCenter> events(services->events());
    announce_ = [events](const QString& name) {
      if (events) events->post(name);
    };
  }
  emit servicesChanged();
}

QString GenerateViewModel::media_dir() const { return core_ ? core_->media_dir() : QString(); }

// ---- what the screen reads ----------------------------------------------

QVariantList GenerateViewModel::documents() const {
  QVariantList out;
  const QDateTime now = clock_();
  for (const auto& d : documents_) {
    const std::string age = document_age_text(qs(d.created_at), now).toStdString();
    out << QVariantMap{{"id", qs(d.id)},
                       {"filename", qs(d.filename)},
                       {"fileType", qs(d.file_type)},
                       {"icon", qs(rules::document_icon(d.file_type))},
                       {"fileSize", qint64(d.file_size)},
                       {"chunkCount", d.chunk_count},
                       {"createdAt", qs(d.created_at)},
                       {"pendingCardCount", d.pending_card_count},
                       {"pendingText", qs(rules::awaiting_review_text(d.pending_card_count))},
                       {"detail", qs(rules::document_detail(d.file_size, d.chunk_count, age))}};
  }
  return out;
}

std::int64_t GenerateViewModel::total_chunks() const {
  std::int64_t total = 0;
  for (const auto& d : documents_) total += d.chunk_count;
  return total;
}

QString GenerateViewModel::knowledge_tier() const { return qs(rules::knowledge_tier(total_chunks()).name); }
double GenerateViewModel::knowledge_progress() const { return rules::knowledge_progress(total_chunks()); }
QString GenerateViewModel::knowledge_summary() const {
  std::int64_t pending = 0;
  for (const auto& d : documents_) pending += d.pending_card_count;
  return qs(rules::knowledge_summary(static_cast<std::int64_t>(documents_.size()), total_chunks(), pending));
}

QVariantList GenerateViewModel::pending_cards() const {
  QVariantList out;
  for (const auto& c : pending_) out << staged_row(c);
  return out;
}

int GenerateViewModel::selected_pending_count() const {
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(), [](const auto& c) { return c.selected; }));
}

QVariantList GenerateViewModel::available_decks() const {
  QVariantList out;
  for (const auto& d : decks_) out << QVariantMap{{"id", qs(d.id)}, {"name", qs(d.name)}, {"cardCount", d.card_count}};
  return out;
}

void GenerateViewModel::set_selected_deck_id(const QString& id) {
  if (selected_deck_id_ == id) return;
  selected_deck_id_ = id;
  emit decksChanged();
}

void GenerateViewModel::set_show_discard_confirm(bool show) {
  if (show_discard_confirm_ == show) return;
  show_discard_confirm_ = show;
  emit discardConfirmChanged();
}

QString GenerateViewModel::deck_name(const QString& id) const {
  for (const auto& deck : decks_) {
    if (qs(deck.id) == id) return qs(deck.name);
  }
  return QStringLiteral("deck");
}

void GenerateViewModel::set_success(const QString& text) {
  success_message_ = text;
  ++success_serial_;
  emit successChanged();
}

void GenerateViewModel::dismissSuccess(int serial) {
  if (serial != success_serial_ || success_message_.isEmpty()) return;
  success_message_.clear();
  emit successChanged();
}

bool GenerateViewModel::require_core(const QString& missing_text) {
  if (core_ && core_->available()) return true;
  set_error(missing_text);
  return false;
}

QString GenerateViewModel::selectionText() const {
  return qs(rules::staged_selection_text(static_cast<std::size_t>(selected_pending_count()), pending_.size()));
}
QString GenerateViewModel::approveButtonText() const {
  return qs(rules::approve_button_text(static_cast<std::size_t>(selected_pending_count())));
}
QString GenerateViewModel::discardMessage() const { return qs(rules::discard_message(pending_.size())); }

// ---- loading -------------------------------------------------------------

void GenerateViewModel::loadDocuments() {
  if (!require_core(kNotInitialized)) return;
  const quint64 token = ++documents_token_;
  run_action<CoreResult<std::vector<facade::FfiDocument>>>(
      [core = core_, user = user_id()]() -> app::Outcome<CoreResult<std::vector<facade::FfiDocument>>> {
        return core->get_documents(user);
      },
      [this, token](CoreResult<std::vector<facade::FfiDocument>>& loaded) {
        if (token != documents_token_) return;
        if (!loaded) {
          set_error("Couldn't load documents: " + loaded.error());
          return;
        }
        documents_ = std::move(*loaded);
        emit documentsChanged();
      });
}

void GenerateViewModel::loadDecks() {
  if (!core_ || !core_->available()) {
    set_error(kNotInitialized);
    decks_.clear();
    emit decksChanged();
    return;
  }
  const quint64 token = ++decks_token_;
  run_action<CoreResult<std::vector<facade::FfiDeck>>>(
      [core = core_, user = user_id()]() -> app::Outcome<CoreResult<std::vector<facade::FfiDeck>>> {
        return core->get_decks(user);
      },
      [this, token](CoreResult<std::vector<facade::FfiDeck>>& loaded) {
        if (token != decks_token_) return;
        if (!loaded) {
          set_error("Couldn't load decks: " + loaded.error());
          decks_.clear();
          emit decksChanged();
          return;
        }
        decks_ = std::move(*loaded);
        // A chosen deck that is gone is replaced, so no job drafts into it.
        const bool chosen_exists = std::any_of(decks_.begin(), decks_.end(),
                                               [&](const auto& deck) { return qs(deck.id) == selected_deck_id_; });
        if (!chosen_exists) selected_deck_id_ = decks_.empty() ? QString() : qs(decks_.front().id);
        emit decksChanged();
      });
}

// ---- uploads -------------------------------------------------------------

void GenerateViewModel::upload_finished() {
  --uploads_in_flight_;
  emit uploadingChanged();
}

void GenerateViewModel::uploadDocument(const QUrl& file) {
  set_error({});
  ++uploads_in_flight_;
  emit uploadingChanged();
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  if (!core_ || !core_->available()) {
    upload_finished();
    set_error(kNotAvailable);
    return;
  }
  run_action<facade::FfiDocument>(
      [core = core_, user = user_id(), path]() -> app::Outcome<facade::FfiDocument> {
        auto upload = read_upload(path);
        if (!upload) return std::unexpected(upload.error());
        auto type = rules::upload_type_of(upload->name);
        if (type.kind == rules::UploadKind::Unsupported) return std::unexpected(qs(rules::kUnsupportedText));
        if (type.kind == rules::UploadKind::Photo) {
          // A photo of notes becomes a text document of what it says.
          const bool heic = QFileInfo(qs(upload->name)).suffix().compare("heic", Qt::CaseInsensitive) == 0;
          const std::string text = photo_text(QByteArray::fromStdString(upload->bytes), heic).toStdString();
          if (!rules::has_enough_source_text(text)) return std::unexpected(qs(rules::kPhotoTooLittleText));
          upload->name = rules::photo_document_name(upload->name);
          upload->bytes = rules::trimmed_text(text);
          type.file_type = "txt";
        }
        auto document = core->process_document(user, upload->name, type.file_type,
                                                std::move(upload->bytes));
        if (!document) return std::unexpected("Upload failed: " + document.error());
        return std::move(*document);
      },
      [this](facade::FfiDocument& document) {
        documents_.insert(documents_.begin(), std::move(document));
        emit documentsChanged();
        upload_finished();
      },
      [this](const QString&) { upload_finished(); });
}

// Text read elsewhere (an article) stored as a document straight from
// memory: nothing of it is written to disk on the way.
void GenerateViewModel::store_document(std::string name, std::string file_type, std::string bytes,
                                       std::function<void(facade::FfiDocument&)> stored,
                                       std::function<void()> failed) {
  ++uploads_in_flight_;
  emit uploadingChanged();
  run_action<facade::FfiDocument>(
      [core = core_, user = user_id(), name = std::move(name), file_type = std::move(file_type),
       bytes = std::move(bytes)]() mutable -> app::Outcome<facade::FfiDocument> {
        auto document = core->process_document(user, name, file_type, std::move(bytes));
        if (!document) return std::unexpected("Upload failed: " + document.error());
        return std::move(*document);
      },
      [this, stored = std::move(stored)](facade::FfiDocument& document) {
        documents_.insert(documents_.begin(), document);
        emit documentsChanged();
        upload_finished();
        stored(document);
      },
      [this, failed = std::move(failed)](const QString&) {
        upload_finished();
        if (failed) failed();
      });
}

// ---- web sources ---------------------------------------------------------

bool GenerateViewModel::looksLikeUrl(const QString& text) const {
  return ::travik::websources::looks_like_url(text.toStdString());
}

void GenerateViewModel::submitSource(const QString& text) {
  const std::string typed = ::travik::websources::trim_text(text.toStdString());
  if (typed.empty()) return;
  if (is_video_link_ && is_video_link_(qs(typed))) {
    add_video_source(qs(typed));
    return;
  }
  if (::travik::websources::looks_like_url(typed)) {
    add_web_source(qs(typed));
    return;
  }
  add_topic_source(qs(typed), [this, topic = qs(typed)] { offlineTopicFallback(topic); });
}

void GenerateViewModel::add_video_source(const QString& link) {
  if (!video_lookup_) return;
  set_error({});
  ++uploads_in_flight_;
  emit uploadingChanged();
  QPointer<GenerateViewModel> self(this);
  video_lookup_(link, [self](websources::TranscriptOutcome outcome) {
    if (!self) return;
    self->upload_finished();
    if (!outcome) return self->set_error(qs(::travik::websources::youtube_error_text(outcome.error())));
    const std::string name = "Video " + outcome->video_id.toStdString() + " (captions).txt";
    self->store_document(name, "txt", outcome->text.toStdString(),
                         [self](facade::FfiDocument& document) { emit self->webSourceAdded(qs(document.filename)); });
  });
}

quint64 GenerateViewModel::begin_web_fetch(const QString& status) {
  const quint64 token = ++web_fetch_token_;
  web_fetch_running_ = true;
  upload_status_ = status;
  upload_started_at_ = QDateTime::currentDateTime();
  set_error({});
  emit uploadingChanged();
  return token;
}

void GenerateViewModel::add_web_source(const QString& typed) {
  if (!source_lookup_.link) return;
  const quint64 token = begin_web_fetch(QString::fromUtf8("Fetching page\u2026"));
  QPointer<GenerateViewModel> self(this);
  source_lookup_.link(typed, [self, token, typed](websources::SourceOutcome outcome) {
    if (!self || token != self->web_fetch_token_) return;  // replaced or cancelled
    namespace ws = ::travik::websources;
    if (outcome) return self->store_web_source(token, *outcome, false);
    const auto kind = outcome.error().kind;
    const std::string text = typed.toStdString();
    const bool typed_scheme = ws::starts_with_ignoring_case(text, "http://") ||
                              ws::starts_with_ignoring_case(text, "https://");
    // A bare "word.word" that is no readable page may be a topic after all.
    const bool maybe_topic = kind == ws::WebSourceErrorKind::UnsupportedContent || kind == ws::WebSourceErrorKind::Http ||
                             kind == ws::WebSourceErrorKind::Network || kind == ws::WebSourceErrorKind::InvalidUrl ||
                             kind == ws::WebSourceErrorKind::NotEnoughText || kind == ws::WebSourceErrorKind::Blocked;
    if (!typed_scheme && maybe_topic) return self->add_topic_source(typed, {});
    self->finish_web_fetch();
    if (kind != ws::WebSourceErrorKind::Cancelled) self->set_error(qs(ws::web_source_error_text(outcome.error())));
  });
}

void GenerateViewModel::add_topic_source(const QString& typed, std::function<void()> on_offline) {
  const QString topic = qs(::travik::websources::trim_text(typed.toStdString()));
  if (topic.isEmpty() || !source_lookup_.topic) return;
  const quint64 token = begin_web_fetch(QString::fromUtf8("Looking up \u201c%1\u201d on Wikipedia\u2026").arg(topic));
  QPointer<GenerateViewModel> self(this);
  source_lookup_.topic(topic, [self, token, on_offline = std::move(on_offline)](websources::SourceOutcome outcome) {
    if (!self || token != self->web_fetch_token_) return;  // replaced or cancelled
    namespace ws = ::travik::websources;
    if (outcome) return self->store_web_source(token, *outcome, true);
    self->finish_web_fetch();
    switch (outcome.error().kind) {
      case ws::WebSourceErrorKind::Offline:
        if (on_offline) on_offline();
        return;
      case ws::WebSourceErrorKind::Cancelled: return;
      default: self->set_error(qs(ws::web_source_error_text(outcome.error())));
    }
  });
}

void GenerateViewModel::store_web_source(quint64 token, const ::travik::websources::WebSource& source, bool topic) {
  namespace ws = ::travik::websources;
  const QString title = qs(source.title);
  upload_status_ = QString::fromUtf8("Reading \u201c%1\u201d\u2026").arg(title);
  emit uploadingChanged();
  const bool from_wikipedia = topic || ws::wikipedia_link(source.url, wikipedia_domain_.toStdString()).has_value();
  const std::string name = rules::sanitized_file_title(source.title + (from_wikipedia ? " (Wikipedia)" : "")) + ".txt";
  QPointer<GenerateViewModel> self(this);
  store_document(
      name, "txt", ws::source_document_text(source),
      [self, token, title, topic](facade::FfiDocument&) {
        if (!self || token != self->web_fetch_token_) return;
        self->finish_web_fetch();
        emit self->webSourceAdded(title);
        if (!topic) return;
        if (self->selected_deck_id_.isEmpty()) {
          self->set_success(QString::fromUtf8("Added \u201c%1\u201d as a source. Pick a deck, then Generate Cards.").arg(title));
        } else if (!self->is_generating_) {
          self->generateCards();
        }
      },
      [self, token] {
        if (self && token == self->web_fetch_token_) self->finish_web_fetch();
      });
}

void GenerateViewModel::finish_web_fetch() {
  web_fetch_running_ = false;
  upload_status_.clear();
  upload_started_at_ = QDateTime();
  emit uploadingChanged();
}

void GenerateViewModel::cancelWebFetch() {
  ++web_fetch_token_;
  finish_web_fetch();
}

void GenerateViewModel::deleteDocument(const QString& id) {
  if (!require_core(kNotInitialized)) return;
  const std::string document_id = id.toStdString();
  run_action<CoreResult<void>>(
      [core = core_, user = user_id(), document_id]() -> app::Outcome<CoreResult<void>> {
        return core->delete_document(document_id, user);
      },
      [this, id](CoreResult<void>& deleted) {
        if (!deleted) {
          set_error("Couldn't delete document: " + deleted.error());
          return;
        }
        std::erase_if(documents_, [&](const auto& d) { return qs(d.id) == id; });
        emit documentsChanged();
      });
}

// ---- generation jobs -----------------------------------------------------

void GenerateViewModel::set_generation(const QString& state, const QString& status, int step) {
  generation_state_ = state;
  generation_status_ = status;
  generation_step_ = step;
  emit generationChanged();
}

void GenerateViewModel::generateCards() { start_job(Job::Single); }
void GenerateViewModel::generateBatch() { start_job(Job::Batch); }

void GenerateViewModel::start_job(Job job) {
  // A running job is superseded either way.
  const quint64 token = ++job_token_;
  if (documents_.empty() || selected_deck_id_.isEmpty()) return;
  std::vector<std::string> sources;
  if (job == Job::Single) {
    sources.push_back(documents_.front().id);
  } else {
    for (const auto& d : documents_) sources.push_back(d.id);
  }
  const std::size_t count = sources.size();
  is_generating_ = true;
  generation_failure_.clear();
  generation_steps_.clear();
  const auto steps = job == Job::Single ? rules::document_job_steps() : rules::batch_job_steps(count);
  for (const auto& step : steps) generation_steps_ << qs(step);
  generation_started_at_ = QDateTime::currentDateTime();
  draft_note_.clear();
  set_error({});
  set_generation(QStringLiteral("generating"),
                 job == Job::Single ? QString(rules::kAnalyzingStatus) : qs(rules::batch_status(count)), 0);
  if (!core_ || !core_->available()) {
    fail_job(kNotAvailable);
    return;
  }
  if (job == Job::Single) set_generation(QStringLiteral("generating"), rules::kGeneratingStatus, 1);
  const std::string deck_id = selected_deck_id_.toStdString();
  const auto effort = app::to_ffi_effort(app::stored_effort());
  run_action<JobOutcome>(
      [core = core_, user = user_id(), job, sources, deck_id, effort]() -> app::Outcome<JobOutcome> {
        const auto config = core->current_config();
        if (job == Job::Single) {
          auto cards = core->generate_cards_from_document(sources.front(), deck_id, user, config, effort);
          if (!cards) return JobOutcome{std::unexpected(cards.error())};
          const auto kept = static_cast<std::uint32_t>(cards->size());
          return JobOutcome{kept, cards->empty() ? kept : std::max(kept, cards->front().drafted_in_answer)};
        }
        auto batch = core->generate_cards_batch(user, sources, deck_id, config, effort);
        if (!batch) return JobOutcome{std::unexpected(batch.error())};
        return JobOutcome{batch->total, std::max(batch->total, batch->drafted)};
      },
      [this, token, job, count](JobOutcome& outcome) { finish_drafting(token, job, count, outcome); });
}

void GenerateViewModel::finish_drafting(quint64 token, Job job, std::size_t sources, JobOutcome& outcome) {
  if (!job_is_current(token)) return;
  if (!outcome.drafted) {
    if (outcome.drafted.error().contains(QLatin1String(facade::kUnreadableCardAnswer))) {
      fail_job(rules::kUnreadableAnswerText);
    } else {
      fail_job(job == Job::Single ? rules::kGenerationFailedText : rules::kBatchFailedText);
    }
    return;
  }
  const std::uint32_t drafted = *outcome.drafted;
  const QString note = qs(rules::kept_cards_note(drafted, outcome.offered));
  set_generation(QStringLiteral("generating"),
                 job == Job::Single ? QString(rules::kFinalizingStatus) : QString(rules::kBatchFinalizingStatus),
                 job == Job::Single ? 2 : 1);
  const std::string deck_id = selected_deck_id_.toStdString();
  run_action<CoreResult<std::vector<facade::FfiPendingCard>>>(
      [core = core_, user = user_id(), deck_id]() -> app::Outcome<CoreResult<std::vector<facade::FfiPendingCard>>> {
        return core->get_pending_cards(deck_id, user);
      },
      [this, token, job, sources, drafted, note](CoreResult<std::vector<facade::FfiPendingCard>>& inbox) {
        if (!job_is_current(token)) return;
        if (!inbox) {
          fail_job(job == Job::Single ? rules::kGenerationFailedText : rules::kBatchFailedText);
          return;
        }
        draft_note_ = note;
        pending_ = std::move(*inbox);
        emit pendingCardsChanged();
        loadDocuments();  // the source's drafts awaiting review
        is_generating_ = false;
        set_generation(QStringLiteral("complete"),
                       job == Job::Single ? generation_status_ : qs(rules::batch_summary(drafted, sources)),
                       generation_step_);
      });
}

void GenerateViewModel::fail_job(const QString& text) {
  is_generating_ = false;
  generation_failure_ = text;
  set_error(text);
  set_generation(QStringLiteral("error"), generation_status_, generation_step_);
}

void GenerateViewModel::cancelGeneration() {
  if (!is_generating_) return;
  ++job_token_;
  is_generating_ = false;
  draft_note_.clear();
  pending_.clear();
  emit pendingCardsChanged();
  set_generation(QStringLiteral("idle"), rules::kCancellingStatus, generation_step_);
}

// ---- the staging area ----------------------------------------------------

void GenerateViewModel::updatePendingCard(const QString& id, const QString& front, const QString& back,
                                          bool selected) {
  if (!require_core(kNotInitialized)) return;
  const std::string card_id = id.toStdString(), front_text = front.toStdString(), back_text = back.toStdString();
  const auto staged = std::find_if(pending_.begin(), pending_.end(), [&](const auto& c) { return c.id == card_id; });
  const std::string deck_id = staged == pending_.end() ? std::string() : staged->deck_id;
  // The store cleans the edit; the row shows the draft as stored, read back.
  using Saved = CoreResult<std::optional<facade::FfiPendingCard>>;
  run_action<Saved>(
      [core = core_, user = user_id(), card_id, deck_id, front_text, back_text,
       selected]() -> app::Outcome<Saved> {
        if (auto saved = core->update_pending_card(card_id, user, front_text, back_text, selected); !saved) {
          return Saved(std::unexpected(saved.error()));
        }
        auto drafts = core->get_pending_cards(deck_id, user);
        if (!drafts) return Saved(std::unexpected(drafts.error()));
        for (auto& draft : *drafts) {
          if (draft.id == card_id) return Saved(std::move(draft));
        }
        return Saved(std::nullopt);
      },
      [this, card_id](Saved& saved) {
        if (!saved) {
          set_error("Couldn't save card edit: " + saved.error());
          return;
        }
        const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& c) { return c.id == card_id; });
        if (it == pending_.end() || !*saved) return;
        it->front_content = (*saved)->front_content;
        it->back_content = (*saved)->back_content;
        it->selected = (*saved)->selected;
        emit pendingCardsChanged();
      });
}

void GenerateViewModel::deletePendingCard(const QString& id) {
  if (!require_core(kNotInitialized)) return;
  const std::string card_id = id.toStdString();
  run_action<CoreResult<void>>(
      [core = core_, user = user_id(), card_id]() -> app::Outcome<CoreResult<void>> {
        return core->delete_pending_card(card_id, user);
      },
      [this, card_id](CoreResult<void>& deleted) {
        if (!deleted) {
          set_error("Couldn't delete card: " + deleted.error());
          return;
        }
        std::erase_if(pending_, [&](const auto& c) { return c.id == card_id; });
        emit pendingCardsChanged();
        loadDocuments();
      });
}

void GenerateViewModel::discardAllPendingCards() {
  if (!require_core(kNotInitialized)) return;
  const std::string deck_id = selected_deck_id_.toStdString();
  run_action<CoreResult<void>>(
      [core = core_, user = user_id(), deck_id]() -> app::Outcome<CoreResult<void>> {
        return core->discard_all_pending_cards(deck_id, user);
      },
      [this](CoreResult<void>& discarded) {
        if (!discarded) {
          set_error("Couldn't discard cards: " + discarded.error());
          return;
        }
        pending_.clear();
        emit pendingCardsChanged();
        loadDocuments();
        set_generation(QStringLiteral("idle"), generation_status_, generation_step_);
      });
}

void GenerateViewModel::approveSelectedCards() {
  if (!require_core(QStringLiteral("Database unavailable."))) return;
  const QString deck_id = selected_deck_id_;
  run_action<CoreResult<std::int32_t>>(
      [core = core_, user = user_id(), deck = deck_id.toStdString()]() -> app::Outcome<CoreResult<std::int32_t>> {
        return core->approve_pending_cards(deck, user);
      },
      [this, deck_id](CoreResult<std::int32_t>& approved) {
        if (!approved) {
          set_error("Failed to add cards: " + approved.error());
          return;
        }
        set_success(qs(rules::approved_message(*approved, deck_name(deck_id).toStdString())));
        if (chime_) chime_();
        pending_.clear();
        emit pendingCardsChanged();
        loadDocuments();
        set_generation(QStringLiteral("idle"), generation_status_, generation_step_);
        if (announce_) announce_(app::notification_name::cardsApproved);
      });
}

// ---- quick entry ---------------------------------------------------------

void GenerateViewModel::quickAddCard(const QString& front, const QString& back) {
  if (selected_deck_id_.isEmpty()) {
    set_error(QStringLiteral("Select a deck first"));
    emit quickAddFinished(false);
    return;
  }
  if (!require_core(kNotAvailable)) {
    emit quickAddFinished(false);
    return;
  }
  const QString deck_id = selected_deck_id_;
  run_action<CoreResult<void>>(
      [core = core_, deck = deck_id.toStdString(), f = front.toStdString(),
       b = back.toStdString()]() -> app::Outcome<CoreResult<void>> { return core->create_card(deck, f, b, "basic"); },
      [this, deck_id](CoreResult<void>& created) {
        if (!created) {
          set_error("Couldn't add card: " + created.error());
          emit quickAddFinished(false);
          return;
        }
        set_success("Added to " + deck_name(deck_id));
        if (announce_) announce_(app::notification_name::cardMutated);
        emit quickAddFinished(true);
      });
}

bool GenerateViewModel::requireChosenDeck() {
  if (!selected_deck_id_.isEmpty()) return true;
  set_error(QStringLiteral("Select a deck first"));
  return false;
}

// ---- cards on a typed topic ----------------------------------------------

struct GenerateViewModel::TopicReply {
  CoreResult<std::vector<::travik::websources::TopicCard>> cards;
  QString local_failure;  // why this machine's model did not answer, if it did not
};

void GenerateViewModel::set_local_ai_topic(const QString& topic) {
  if (local_ai_topic_ == topic) return;
  local_ai_topic_ = topic;
  emit topicCardsChanged();
}

void GenerateViewModel::offlineTopicFallback(const QString& topic) {
  if (!core_) return set_error(qs(kOfflineText));
  QPointer<GenerateViewModel> self(this);
  run_action<bool>([core = core_]() -> app::Outcome<bool> { return core->local_model_available(); },
                   [self, topic](bool& available) {
                     if (!self) return;
                     if (!available) return self->set_error(qs(kOfflineText));
                     if (self->selected_deck_id_.isEmpty()) return self->set_error(QString::fromUtf8(kOfflineNoDeckText));
                     self->set_local_ai_topic(topic);
                     self->generateTopicCards();
                   });
}

void GenerateViewModel::generateTopicCards() {
  const std::string topic = ::travik::websources::trim_text(local_ai_topic_.toStdString());
  if (topic.empty()) return set_error(QStringLiteral("Enter a topic to generate cards"));
  if (!requireChosenDeck()) return;
  ++topic_runs_;
  local_ai_cards_added_ = 0;
  set_error({});
  emit topicCardsChanged();
  if (!core_ || !core_->available()) {
    set_error(kNotAvailable);
    return end_topic_run();
  }
  run_action<TopicReply>(
      [core = core_, user = user_id(), prompt = rules::topic_prompt(topic)]() -> app::Outcome<TopicReply> {
        TopicReply reply;
        auto answer = core->ask_local_model(user, prompt);
        if (!answer) {
          reply.local_failure = answer.error();
          // This machine's model was the route already: asking it again
          // would fail the same way.
          const auto route = core->current_config();
          const auto local = core->local_config();
          if (route.provider == local.provider && route.base_url == local.base_url && route.model == local.model) {
            reply.cards = std::unexpected("Card generation failed: " + answer.error());
            return reply;
          }
          answer = core->ask_model(user, prompt, route);
          if (!answer) {
            reply.cards = std::unexpected("Card generation failed: " + answer.error());
            return reply;
          }
        }
        reply.cards = rules::cards_from_topic_reply(*answer);
        return reply;
      },
      [this](TopicReply& reply) { add_topic_cards(reply); },
      [this](const QString&) { end_topic_run(); });
}

void GenerateViewModel::add_topic_cards(TopicReply& reply) {
  if (!reply.local_failure.isEmpty() && services_ && services_->logger()) {
    services_->logger()->error("FoundationModels.chat failed; falling through to cloud/Ollama: " + reply.local_failure,
                               QStringLiteral("generateTopicCards()"));
  }
  if (!reply.cards) {
    set_error(reply.cards.error());
    return end_topic_run();
  }
  if (reply.cards->empty()) {
    set_error(qs(kNoUsableTopicCards));
    return end_topic_run();
  }
  const QString deck_id = selected_deck_id_;
  if (deck_id.isEmpty() || !core_ || !core_->available()) {
    set_error(deck_id.isEmpty() ? QStringLiteral("Select a deck first") : kNotAvailable);
    return end_topic_run();
  }
  struct Added {
    std::size_t count = 0;
    QString failure;
  };
  run_action<Added>(
      [core = core_, user = user_id(), deck = deck_id.toStdString(),
       cards = std::move(*reply.cards)]() -> app::Outcome<Added> {
        Added added;
        for (const auto& card : cards) {
          auto created = core->create_drafted_card(deck, user, card.front, card.back, card.card_type);
          if (!created) {
            added.failure = "Couldn't add cards: " + created.error();
            break;
          }
          ++added.count;
        }
        return added;
      },
      [this, deck_id](Added& added) {
        if (added.count > 0 && announce_) announce_(app::notification_name::cardMutated);
        if (!added.failure.isEmpty()) {
          set_error(added.failure);
          return end_topic_run();
        }
        local_ai_cards_added_ = static_cast<int>(added.count);
        local_ai_topic_.clear();
        set_success(qs(rules::approved_message(static_cast<std::int32_t>(added.count), deck_name(deck_id).toStdString())));
        end_topic_run();
      },
      [this](const QString&) { end_topic_run(); });
}

void GenerateViewModel::end_topic_run() {
  if (topic_runs_ > 0) --topic_runs_;
  emit topicCardsChanged();
}

}  // namespace travik::features::generate
