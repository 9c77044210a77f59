// Freely licensed pictures from Wikimedia Commons for drafted cards: a
// search for candidates and the download of one into the media folder.
// Answers are bounded in size and time; pictures come only from the
// configured media origin and are written under a new name, atomically,
// after the size and type tests. The hosts are settings
// (travik.websources.commons*), used only when https, or http on this
// machine.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QThreadPool>
#include <QString>
#include <expected>
#include <functional>
#include <vector>

#include "app/shell/main_thread_post.h"
#include "app/shell/websources/logic/commons_images.h"

namespace travik::app {

using CommonsSearchOutcome = std::expected<std::vector<CommonsImageCandidate>, CommonsImageError>;
using CommonsDownloadOutcome = std::expected<AttachedWebImage, CommonsImageError>;
using CommonsSearchDone = std::function<void(CommonsSearchOutcome)>;
using CommonsDownloadDone = std::function<void(CommonsDownloadOutcome)>;

struct CommonsHosts {
  QString api;    // "https://commons.wikimedia.org/w/api.php"
  QString media;  // "https://upload.wikimedia.org"

  static constexpr char kApiKey[] = "travik.websources.commonsApi";
  static constexpr char kMediaKey[] = "travik.websources.commonsMedia";
  // From a settings file (AppServices::settings_file()), the public hosts
  // when unset.
  static CommonsHosts from_settings(const QString& settings_file);
};

class CommonsImageService final : public QObject {
  Q_OBJECT

 public:
  // On `pool` pictures are written; it must outlive this object's work.
  CommonsImageService(CommonsHosts hosts, QThreadPool* pool, QObject* parent = nullptr);

  // At most `limit` candidates in rank order; an empty list, with nothing
  // asked, for a blank query. `done` runs once, on this object's thread,
  // unless the service is gone.
  void search(const QString& query, int limit, CommonsSearchDone done);
  // Saves the candidate's picture into `directory` (made when missing).
  void download(const CommonsImageCandidate& candidate, const QString& directory, CommonsDownloadDone done);

 private:
  CommonsHosts hosts_;
  QNetworkAccessManager network_;
  QThreadPool* pool_;
  app::MainThreadPost post_;
};

}  // namespace travik::app
