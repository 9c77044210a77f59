// The generate screen's sources: the learner's documents with the knowledge
// base they make up, uploads of local files, and the smart source field
// (a page, a Wikipedia topic, a video's captions) read into documents.
//
// `isUploading` holds while any upload or web read runs. A newer web read
// or cancelWebFetch() silences the one before it.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

#include "core/facade/document_types.h"
#include "app/shell/websources/video_caption_reader.h"
#include "app/shell/websources/web_source_service.h"
#include "generate_frame.h"

namespace travik::features::generate {

class SourcesViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its sources")
  Q_PROPERTY(QVariantList documents READ documents NOTIFY documentsChanged)
  Q_PROPERTY(int documentCount READ document_count NOTIFY documentsChanged)
  // The knowledge base the documents make up: tier name, 0-1 progress in
  // the tier, summary line.
  Q_PROPERTY(QString knowledgeTier READ knowledge_tier NOTIFY documentsChanged)
  Q_PROPERTY(double knowledgeProgress READ knowledge_progress NOTIFY documentsChanged)
  Q_PROPERTY(QString knowledgeSummary READ knowledge_summary NOTIFY documentsChanged)
  Q_PROPERTY(bool isUploading READ is_uploading NOTIFY uploadingChanged)
  // The line of a running web import ("Looking up “Mars” on Wikipedia…").
  Q_PROPERTY(QString uploadStatus READ upload_status NOTIFY uploadingChanged)
  Q_PROPERTY(QDateTime uploadStartedAt READ upload_started_at NOTIFY uploadingChanged)

 public:
  // Reads typed sources: a topic as its Wikipedia article; a link as its
  // page, or as its article when it is a Wikipedia link.
  struct SourceLookup {
    std::function<void(const QString& topic, app::SourceDone done)> topic;
    std::function<void(const QString& link, app::SourceDone done)> link;
  };
  // Reads a video link's captions; which typed texts are video links.
  using VideoLookup = std::function<void(const QString& link, app::TranscriptDone done)>;

  // Works in `screen` (its core, deck, banner, settings and worker), which
  // must outlive it.
  SourcesViewModel(GenerateFrame& screen, QObject* parent);
  ~SourcesViewModel() override;

  // Each document: id, filename, fileType, icon, fileSize, chunkCount,
  // createdAt, pendingCardCount, pendingText ("2 awaiting review", or empty)
  // and detail ("248 KB · 12 chunks · 3 min. ago", the age told against the
  // screen's clock at the time of reading).
  QVariantList documents() const;
  int document_count() const { return static_cast<int>(documents_.size()); }
  const std::vector<facade::FfiDocument>& document_records() const { return documents_; }
  QString knowledge_tier() const;
  double knowledge_progress() const;
  QString knowledge_summary() const;
  bool is_uploading() const { return uploads_in_flight_ > 0 || web_fetch_running_; }
  QString upload_status() const { return upload_status_; }
  QDateTime upload_started_at() const { return upload_started_at_; }

  // The web readers of the screen's services (the hosts from the settings).
  void use_web();
  // For tests: where sources come from.
  void set_source_lookup(SourceLookup lookup) { source_lookup_ = std::move(lookup); }
  void set_video_lookup(VideoLookup lookup, std::function<bool(const QString&)> is_video_link) {
    video_lookup_ = std::move(lookup);
    is_video_link_ = std::move(is_video_link);
  }

  Q_INVOKABLE void loadDocuments();
  // A local file, picked or dropped.
  Q_INVOKABLE void uploadDocument(const QUrl& file);
  Q_INVOKABLE void deleteDocument(const QString& id);

  // The smart source field: a link is read as a page (a Wikipedia link as
  // its article), other text is looked up as a topic on Wikipedia. A stored
  // topic is drafted from when a deck is chosen (topicSourceAdded); one
  // found offline is told (topicLookupOffline) for the topic cards' offline
  // fallback.
  Q_INVOKABLE void submitSource(const QString& text);
  // A video link: its caption transcript becomes a source. It runs beside
  // other uploads and is never replaced.
  void add_video_source(const QString& link);
  // A typed link; one without "http(s)://" that reads as no page is looked
  // up as a topic instead.
  void add_web_source(const QString& typed);
  // A typed topic; `on_offline` runs when the lookup found the machine
  // offline and is still the current fetch.
  void add_topic_source(const QString& typed, std::function<void()> on_offline);
  Q_INVOKABLE void cancelWebFetch();
  Q_INVOKABLE bool looksLikeUrl(const QString& text) const;

 signals:
  void documentsChanged();
  void uploadingChanged();
  // A link or topic of the source field was stored as a document.
  void webSourceAdded(const QString& title);
  // A topic of the source field was stored while a deck is chosen: cards
  // are drafted from it.
  void topicSourceAdded();
  // A topic typed in the source field could not be looked up: the machine
  // is offline.
  void topicLookupOffline(const QString& topic);

 private:
  void upload_finished();
  quint64 begin_web_fetch(const QString& status);
  void store_web_source(quint64 token, const app::WebSource& source, bool topic);
  void finish_web_fetch();
  void store_document(std::string name, std::string file_type, std::string bytes,
                      std::function<void(facade::FfiDocument&)> stored, std::function<void()> failed = {});
  std::int64_t total_chunks() const;

  GenerateFrame& screen_;
  std::vector<facade::FfiDocument> documents_;
  int uploads_in_flight_ = 0;
  bool web_fetch_running_ = false;
  // Which web read is current. The readers answer through their own
  // callbacks, not the screen's loads, and a stored read's document is an
  // upload that always ends: only its fetch part asks this.
  quint64 web_fetch_token_ = 0;
  QString upload_status_;
  QDateTime upload_started_at_;
  SourceLookup source_lookup_;
  std::unique_ptr<app::WebSourceService> web_sources_;
  VideoLookup video_lookup_;
  std::function<bool(const QString&)> is_video_link_;
  std::unique_ptr<app::VideoCaptionReader> videos_;
  QString wikipedia_domain_ = QStringLiteral("wikipedia.org");
};

}  // namespace travik::features::generate
