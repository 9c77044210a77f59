// Gives the one demonstration account named in travik.json its review deck
// the first time one of its sessions is seen here: the package is fetched
// from the backend's public starter-deck storage, checked against the
// digest travik.json gives, imported for that user on a worker and
// remembered per user in the settings. Any other account, or a
// configuration without both values, runs nothing. One seeding at a time;
// a failure leaves the flag unset, so the next session tries again.
// Main thread only.
#pragma once

#include <QObject>
#include <QSettings>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/backend/backend_client.h"
#include "app/shell/log_writer.h"
#include "app/shell/main_thread_post.h"
#include "core/facade/travik_database.h"

namespace travik::app {

inline constexpr const char* kReviewDeckSeededKeyPrefix = "travik.review.skeletalSeeded.";
inline constexpr const char* kReviewDeckBucket = "starter-decks";
inline constexpr const char* kReviewDeckObject = "review/skeletal-system.apkg";

class ReviewDeckSeeder : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<std::shared_ptr<facade::TravikDatabase>()> core;  // null while the database is closed
    // The signed-in user right now: a download that ends after its user
    // left imports nothing.
    std::function<QString()> current_user;
    LogWriter log_info;   // notes
    LogWriter log_error;  // failures
    QString temp_dir;     // the system's temporary folder when empty
  };
  static constexpr qint64 kMaxDeckBytes = 64 * 1024 * 1024;

  // `account_id` and `sha256` come from travik.json; either empty turns
  // seeding off. `client` and `settings` must outlive this object.
  ReviewDeckSeeder(QString account_id, QString sha256, BackendClient& client, QSettings& settings, Hooks hooks,
                   QObject* parent = nullptr);
  ~ReviewDeckSeeder() override;

  // Starts a seeding when `user_id` is the demonstration account (letter
  // case aside), its flag is unset and none runs; returns at once.
  void seed_if_needed(const QString& user_id);
  bool running() const { return running_.has_value(); }

 signals:
  // A started seeding ended: `seeded` when the deck is now the user's.
  void finished(const QString& user_id, bool seeded);

 private:
  void on_download(const QString& user_id, const BackendResult& result);
  void import_file(const QString& user_id, const QByteArray& body);
  void finish(const QString& user_id, bool seeded);
  QString temporary_path() const;

  QString account_id_;
  QString sha256_;
  BackendClient& client_;
  QSettings& settings_;
  Hooks hooks_;
  std::optional<QString> running_;
  QThreadPool pool_;
  MainThreadPost post_;
};

}  // namespace travik::app
