/*
 * Turns files, pages, video captions and Wikipedia topics into stored documents, and keeps the
 * list that the screen reads. Typed text enters through submitSource, which picks the kind of
 * lookup; whatever is read ends in the core's process_document, and the new document goes to the
 * front of documents_. Two kinds of progress run side by side. uploads_in_flight_ counts uploads,
 * caption lookups and stores, each raising it once and lowering it once. A web fetch is single:
 * web_fetch_token_ names the current one, and replies that carry an older token are dropped.
 */
#include "sources_view_model.h"

#include <QFileInfo>
#include <QPointer>

#include "document_age.h"
#include "generate/logic/generation_texts.h"
#include "generate/logic/knowledge_base.h"
#include "generate/logic/source_file.h"
#include "generate/logic/upload_rules.h"
#include "part_common.h"
#include "photo_text.h"
#include "app/shell/websources/logic/links.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

// The bytes of an upload with the name it goes by, or the text shown.
struct UploadFile {
  std::string name;
  std::string bytes;
};

// Runs inside the work of uploadDocument, so it touches no state of the view model and hands its
// error back as text to show.
app::Outcome<UploadFile> read_upload(const QString& path) {
  auto bytes = rules::read_source_file(path.toStdString(), rules::kMaxUploadBytes);
  if (!bytes) return std::unexpected(q(rules::source_file_error_text(bytes.error())));
  return UploadFile{QFileInfo(path).fileName().toStdString(), std::move(*bytes)};
}

}  // namespace

SourcesViewModel::SourcesViewModel(GenerateFrame& screen, QObject* parent) : QObject(parent), screen_(screen) {}

SourcesViewModel::~SourcesViewModel() = default;

void SourcesViewModel::use_web() {
  const auto hosts = app::WikipediaHosts::from_settings(screen_.settings_file());
  wikipedia_domain_ = hosts.domain;
  // The service and the video reader below are owned by members, and the lookups hold bare
  // pointers to them, so owner and lookup have to be set together.
  web_sources_ = std::make_unique<app::WebSourceService>(hosts, screen_.work_pool());
  source_lookup_.topic = [service = web_sources_.get()](const QString& topic, app::SourceDone done) {
    service->wikipedia_article(topic, QStringLiteral("en"), std::move(done));
  };
  source_lookup_.link = [service = web_sources_.get()](const QString& link, app::SourceDone done) {
    service->fetch(link, std::move(done));
  };
  const auto video_hosts = app::VideoHosts::from_settings(screen_.settings_file());
  videos_ = std::make_unique<app::VideoCaptionReader>(video_hosts);
  video_lookup_ = [reader = videos_.get()](const QString& link, app::TranscriptDone done) {
    reader->transcript(link, std::move(done));
  };
  // Keeps its own copy of the hosts, so the test does not depend on the reader.
  is_video_link_ = [video_hosts](const QString& text) { return video_hosts.is_video_link(text); };
}

// ---- what the screen reads ----------------------------------------------

QVariantList SourcesViewModel::documents() const {
  QVariantList out;
  // Taken once, so that the ages of all rows are measured from the same moment.
  const QDateTime now = screen_.now();
  for (const auto& d : documents_) {
    const std::string age = document_age_text(q(d.created_at), now).toStdString();
    out << QVariantMap{{"id", q(d.id)},
                       {"filename", q(d.filename)},
                       {"fileType", q(d.file_type)},
                       {"icon", q(rules::document_icon(d.file_type))},
                       {"fileSize", qint64(d.file_size)},
                       {"chunkCount", d.chunk_count},
                       {"createdAt", q(d.created_at)},
                       {"pendingCardCount", d.pending_card_count},
                       {"pendingText", q(rules::awaiting_review_text(d.pending_card_count))},
                       {"detail", q(rules::document_detail(d.file_size, d.chunk_count, age))}};
  }
  return out;
}

// The sum behind the tier, the progress and the summary; it is 0 while no document is loaded.
std::int64_t SourcesViewModel::total_chunks() const {
  std::int64_t total = 0;
  for (const auto& d : documents_) total += d.chunk_count;
  return total;
}

QString SourcesViewModel::knowledge_tier() const { return q(rules::knowledge_tier(total_chunks()).name); }
double SourcesViewModel::knowledge_progress() const { return rules::knowledge_progress(total_chunks()); }
QString SourcesViewModel::knowledge_summary() const {
  std::int64_t pending = 0;
  for (const auto& d : documents_) pending += d.pending_card_count;
  return q(rules::knowledge_summary(static_cast<std::int64_t>(documents_.size()), total_chunks(), pending));
}

// ---- loading -------------------------------------------------------------

void SourcesViewModel::loadDocuments() {
  if (!screen_.require_core(kNotInitialized)) return;
  screen_.run_load<CoreResult<std::vector<facade::FfiDocument>>>(
      GenerateFrame::Load::Documents,
      [core = screen_.core(), user = screen_.user_id()]()
          -> app::Outcome<CoreResult<std::vector<facade::FfiDocument>>> { return core->get_documents(user); },
      [this](CoreResult<std::vector<facade::FfiDocument>>& loaded) {
        // A failed load keeps the list that was there and shows only the error.
        if (!loaded) {
          screen_.show_error("Couldn't load documents: " + loaded.error());
          return;
        }
        documents_ = std::move(*loaded);
        emit documentsChanged();
      });
}

// ---- uploads -------------------------------------------------------------

void SourcesViewModel::upload_finished() {
  // Must run exactly once for each raise of uploads_in_flight_, on success and on failure alike; a
  // missed call would leave the count above zero for good.
  --uploads_in_flight_;
  emit uploadingChanged();
}

void SourcesViewModel::uploadDocument(const QUrl& file) {
  screen_.show_error({});
  ++uploads_in_flight_;
  emit uploadingChanged();
  // toLocalFile gives an empty path for a URL that is no local file, so such a URL goes on as its
  // whole text instead.
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  const auto& core = screen_.core();
  if (!core || !core->available()) {
    // The count was raised above, so this early way out has to lower it as well.
    upload_finished();
    screen_.show_error(kNotAvailable);
    return;
  }
  screen_.run<facade::FfiDocument>(
      [core, user = screen_.user_id(), path]() -> app::Outcome<facade::FfiDocument> {
        auto upload = read_upload(path);
        if (!upload) return std::unexpected(upload.error());
        // The kind is judged by the file's name alone, not by its bytes.
        auto type = rules::upload_type_of(upload->name);
        if (type.kind == rules::UploadKind::Unsupported) return std::unexpected(q(rules::kUnsupportedText));
        if (type.kind == rules::UploadKind::Photo) {
          // A photo of notes becomes a text document of what it says.
          const bool heic = QFileInfo(q(upload->name)).suffix().compare("heic", Qt::CaseInsensitive) == 0;
          const std::string text = photo_text(QByteArray::fromStdString(upload->bytes), heic).toStdString();
          // photo_text reports no error and gives empty text for an image it cannot read, so the
          // amount of text decides here whether the photo is refused.
          if (!rules::has_enough_source_text(text)) return std::unexpected(q(rules::kPhotoTooLittleText));
          // Name, bytes and type change together: from here on the upload is a text file, and the
          // core gets nothing of the image itself.
          upload->name = rules::photo_document_name(upload->name);
          upload->bytes = rules::trimmed_text(text);
          type.file_type = "txt";
        }
        auto document = core->process_document(user, upload->name, type.file_type, std::move(upload->bytes));
        if (!document) return std::unexpected("Upload failed: " + document.error());
        return std::move(*document);
      },
      [this](facade::FfiDocument& document) {
        // Put in front without loading the list again.
        documents_.insert(documents_.begin(), std::move(document));
        emit documentsChanged();
        upload_finished();
      },
      [this](const QString&) { upload_finished(); });
}

// Text read elsewhere (an article) stored as a document straight from
// memory: nothing of it is written to disk on the way.
void SourcesViewModel::store_document(std::string name, std::string file_type, std::string bytes,
                                      std::function<void(facade::FfiDocument&)> stored, std::function<void()> failed) {
  // Raised here and lowered in either reply below, so callers must not count the store themselves.
  ++uploads_in_flight_;
  emit uploadingChanged();
  // The work is mutable so that the bytes can be moved on to the core.
  screen_.run<facade::FfiDocument>(
      [core = screen_.core(), user = screen_.user_id(), name = std::move(name), file_type = std::move(file_type),
       bytes = std::move(bytes)]() mutable -> app::Outcome<facade::FfiDocument> {
        auto document = core->process_document(user, name, file_type, std::move(bytes));
        if (!document) return std::unexpected("Upload failed: " + document.error());
        return std::move(*document);
      },
      [this, stored = std::move(stored)](facade::FfiDocument& document) {
        // Copied, not moved as in uploadDocument, because stored still reads the document below.
        documents_.insert(documents_.begin(), document);
        emit documentsChanged();
        // Lowered before stored runs, so that whatever stored sets off already finds this upload
        // finished.
        upload_finished();
        stored(document);
      },
      [this, failed = std::move(failed)](const QString&) {
        upload_finished();
        // failed may be left empty, as add_video_source does; stored is called without a test and
        // must be set.
        if (failed) failed();
      });
}

void SourcesViewModel::deleteDocument(const QString& id) {
  if (!screen_.require_core(kNotInitialized)) return;
  const std::string document_id = id.toStdString();
  screen_.run<CoreResult<void>>(
      [core = screen_.core(), user = screen_.user_id(), document_id]() -> app::Outcome<CoreResult<void>> {
        return core->delete_document(document_id, user);
      },
      [this, id](CoreResult<void>& deleted) {
        if (!deleted) {
          screen_.show_error("Couldn't delete document: " + deleted.error());
          return;
        }
        // The row goes only after the core has deleted the document; a refusal returns above and
        // leaves it in the list.
        std::erase_if(documents_, [&](const auto& d) { return q(d.id) == id; });
        emit documentsChanged();
      });
}

// ---- web sources ---------------------------------------------------------

bool SourcesViewModel::looksLikeUrl(const QString& text) const { return app::looks_like_url(text.toStdString()); }

void SourcesViewModel::submitSource(const QString& text) {
  const std::string typed = app::trim_text(text.toStdString());
  if (typed.empty()) return;
  // Asked before the URL test, since a video link can look like a URL too and would then be
  // fetched as a page instead of read for its captions.
  if (is_video_link_ && is_video_link_(q(typed))) {
    add_video_source(q(typed));
    return;
  }
  if (app::looks_like_url(typed)) {
    add_web_source(q(typed));
    return;
  }
  // Whatever is neither a video nor a URL is taken as a topic. The callback holds a QPointer
  // because it may run after the view model has gone.
  add_topic_source(q(typed), [self = QPointer<SourcesViewModel>(this), topic = q(typed)] {
    if (self) emit self->topicLookupOffline(topic);
  });
}

void SourcesViewModel::add_video_source(const QString& link) {
  if (!video_lookup_) return;
  screen_.show_error({});
  // Caption lookups count as uploads and carry no token, so cancelWebFetch and a newer web fetch
  // leave them running.
  ++uploads_in_flight_;
  emit uploadingChanged();
  QPointer<SourcesViewModel> self(this);
  video_lookup_(link, [self](app::TranscriptOutcome outcome) {
    if (!self) return;
    // Lowered before the store, which raises the count for itself: for a single video it goes from
    // 1 to 0 and back to 1.
    self->upload_finished();
    if (!outcome) return self->screen_.show_error(q(app::youtube_error_text(outcome.error())));
    // A few words of captions are no source to draft cards from.
    if (!rules::has_enough_source_text(outcome->text.toStdString()))
      return self->screen_.show_error(q(app::youtube_error_text(app::YouTubeError::EmptyTranscript)));
    const std::string name = "Video " + outcome->video_id.toStdString() + " (captions).txt";
    self->store_document(name, "txt", outcome->text.toStdString(),
                         [self](facade::FfiDocument& document) { emit self->webSourceAdded(q(document.filename)); });
  });
}

quint64 SourcesViewModel::begin_web_fetch(const QString& status) {
  // The new token makes an earlier fetch stale, so the latest request wins. If the token was 4,
  // this fetch gets 5, and a reply that still carries 4 is dropped.
  const quint64 token = ++web_fetch_token_;
  web_fetch_running_ = true;
  upload_status_ = status;
  upload_started_at_ = screen_.now();
  screen_.show_error({});
  emit uploadingChanged();
  return token;
}

void SourcesViewModel::add_web_source(const QString& typed) {
  if (!source_lookup_.link) return;
  const quint64 token = begin_web_fetch(QString::fromUtf8("Fetching page\u2026"));
  QPointer<SourcesViewModel> self(this);
  source_lookup_.link(typed, [self, token, typed](app::SourceOutcome outcome) {
    if (!self || token != self->web_fetch_token_) return;  // replaced or cancelled
    // The token stays current during the store, so a cancel or a newer fetch is still noticed
    // there.
    if (outcome) return self->store_web_source(token, *outcome, false);
    const auto kind = outcome.error().kind;
    const std::string text = typed.toStdString();
    // A typed scheme shows that a page was meant, so its error is shown and no topic is looked up
    // in its place.
    const bool typed_scheme =
        app::starts_with_ignoring_case(text, "http://") || app::starts_with_ignoring_case(text, "https://");
    // A bare "word.word" that is no readable page may be a topic after all.
    const bool maybe_topic = kind == app::WebSourceErrorKind::UnsupportedContent ||
                             kind == app::WebSourceErrorKind::Http || kind == app::WebSourceErrorKind::Network ||
                             kind == app::WebSourceErrorKind::InvalidUrl ||
                             kind == app::WebSourceErrorKind::NotEnoughText || kind == app::WebSourceErrorKind::Blocked;
    // No finish_web_fetch is needed here: the topic lookup begins its own fetch, with a new token
    // and status, and the running flag stays up in between.
    if (!typed_scheme && maybe_topic) return self->add_topic_source(typed, {});
    self->finish_web_fetch();
    if (kind != app::WebSourceErrorKind::Cancelled)
      self->screen_.show_error(q(app::web_source_error_text(outcome.error())));
  });
}

void SourcesViewModel::add_topic_source(const QString& typed, std::function<void()> on_offline) {
  const QString topic = q(app::trim_text(typed.toStdString()));
  // Returns before begin_web_fetch, so an empty topic or a missing lookup leaves a running fetch
  // and its token alone.
  if (topic.isEmpty() || !source_lookup_.topic) return;
  const quint64 token = begin_web_fetch(QString::fromUtf8("Looking up \u201c%1\u201d on Wikipedia\u2026").arg(topic));
  QPointer<SourcesViewModel> self(this);
  source_lookup_.topic(topic, [self, token, on_offline = std::move(on_offline)](app::SourceOutcome outcome) {
    if (!self || token != self->web_fetch_token_) return;  // replaced or cancelled
    if (outcome) return self->store_web_source(token, *outcome, true);
    // The progress is cleared before the reason is looked at, so each way out of the switch, the
    // silent ones included, leaves no fetch showing.
    self->finish_web_fetch();
    switch (outcome.error().kind) {
      case app::WebSourceErrorKind::Offline:
        if (on_offline) on_offline();
        return;
      case app::WebSourceErrorKind::Cancelled: return;
      default: self->screen_.show_error(q(app::web_source_error_text(outcome.error())));
    }
  });
}

void SourcesViewModel::store_web_source(quint64 token, const app::WebSource& source, bool topic) {
  const QString title = q(source.title);
  upload_status_ = QString::fromUtf8("Reading \u201c%1\u201d\u2026").arg(title);
  emit uploadingChanged();
  // A topic lookup always reads Wikipedia; a link counts as such only when it matches the domain
  // taken from the settings.
  const bool from_wikipedia = topic || app::wikipedia_link(source.url, wikipedia_domain_.toStdString()).has_value();
  // The suffix is added before the title is sanitized and the extension after it. A topic titled
  // "Mitosis" becomes "Mitosis (Wikipedia).txt".
  const std::string name = rules::sanitized_file_title(source.title + (from_wikipedia ? " (Wikipedia)" : "")) + ".txt";
  QPointer<SourcesViewModel> self(this);
  store_document(
      name, "txt", app::source_document_text(source),
      [self, token, title, topic](facade::FfiDocument&) {
        // By now store_document has put the document into the list, so a cancel during the store
        // does not take it back; it only holds back the signals and the banner.
        if (!self || token != self->web_fetch_token_) return;
        self->finish_web_fetch();
        emit self->webSourceAdded(title);
        if (!topic) return;
        auto& screen = self->screen_;
        // topicSourceAdded is sent only when a deck is selected; without one the banner asks for a
        // deck first.
        if (screen.selected_deck_id().isEmpty()) {
          screen.show_success(
              QString::fromUtf8("Added \u201c%1\u201d as a source. Pick a deck, then Generate Cards.").arg(title));
        } else {
          emit self->topicSourceAdded();
        }
      },
      [self, token] {
        // Ends only its own fetch: if a newer one has begun, its status and start time must stay.
        if (self && token == self->web_fetch_token_) self->finish_web_fetch();
      });
}

// Clears what begin_web_fetch set, except the token, and leaves uploads_in_flight_ alone, which
// has its own callers.
void SourcesViewModel::finish_web_fetch() {
  web_fetch_running_ = false;
  upload_status_.clear();
  upload_started_at_ = QDateTime();
  emit uploadingChanged();
}

void SourcesViewModel::cancelWebFetch() {
  // Nothing is aborted: the lookup runs on, and its reply is dropped because its token no longer
  // matches.
  ++web_fetch_token_;
  finish_web_fetch();
}

}  // namespace travik::features::generate
