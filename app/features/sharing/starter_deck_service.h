// Installs the curated starter deck of a subject: fetches the manifest from
// the backend's public storage, downloads the subject's deck file (only
// from the backend's own host, over https; bounded in size), checks its
// SHA-256 against the manifest and imports it as an Anki package. The
// network part has one deadline; the import runs on a worker so the window
// never freezes. The downloaded file lives in the private temporary
// directory and is removed on every path.
//
// Without a backend the deck comes from the catalogue the application
// carries (its own manifest and packages): the file is copied to the same
// temporary place and passes the same digest check before the import.
//
// One install at a time is published: starting another abandons the one in
// flight (its transfer is stopped and its file removed; an import already
// running finishes but no longer changes what is shown). Progress only
// moves forward within the download phase.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "bounded_transfer.h"
#include "deck_importer.h"
#include "starter_deck_error.h"
#include "starter_deck_manifest.h"

class QNetworkReply;
class QNetworkRequest;

namespace travik::features::sharing {

class StarterDeckService : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // False with neither a configured backend nor a carried catalogue.
  Q_PROPERTY(bool available READ available NOTIFY servicesChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
  // The last reported download fraction, 0 to 1.
  Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
  // The raw value of the subject being (or last) installed.
  Q_PROPERTY(QString subject READ subject NOTIFY phaseChanged)
  // The learner's text of the last failure; empty otherwise.
  Q_PROPERTY(QString failureText READ failure_text NOTIFY phaseChanged)
  // [{ id, name, symbol }] for every curated subject, in display order.
  Q_PROPERTY(QVariantList subjects READ subjects CONSTANT)
  // The manifest's card count of each subject's deck, by raw value; empty
  // until loadCatalogue() has read the manifest (or when it could not).
  Q_PROPERTY(QVariantMap cardCounts READ card_counts NOTIFY catalogueChanged)

 public:
  enum class Phase { Idle, FetchingManifest, Downloading, Importing, Success, Failure };
  Q_ENUM(Phase)

  struct Limits {
    qint64 max_manifest_bytes = 1024 * 1024;
    qint64 max_deck_bytes = 512LL * 1024 * 1024;  // the largest collection an Anki import reads
    int manifest_timeout_ms = 30'000;
    int deadline_seconds = 60;  // the whole network part of an install
  };

  // What an install needs from the application.
  struct Parts {
    QString backend_url;  // base URL; empty: no backend configured
    std::function<QNetworkReply*(const QNetworkRequest&)> get;
    DeckImporterSource importers;
    QString temp_directory;  // empty: the private temporary directory
    // The folder of the carried catalogue (manifest.json and the packages
    // it names), used when no backend is configured; empty: none.
    QString catalogue_directory;
    Limits limits;
  };

  explicit StarterDeckService(QObject* parent = nullptr);
  explicit StarterDeckService(Parts parts, QObject* parent = nullptr);
  ~StarterDeckService() override;

  bool available() const { return has_backend() || !parts_.catalogue_directory.isEmpty(); }
  Phase phase() const { return phase_; }
  double progress() const { return progress_; }
  QString subject() const { return subject_; }
  QString failure_text() const { return failure_text_; }
  QString failure_code() const { return failure_code_; }
  QVariantList subjects() const;

  // Installs the starter deck of the curated subject with this raw value;
  // any other text is a free-text subject, refused at once.
  Q_INVOKABLE void install(const QString& subject);
  // The start of a subject in the learner's own words, which has no curated
  // deck: an empty deck named after it (trimmed), reported as an install of
  // no cards. Blank text is refused as install() refuses it.
  Q_INVOKABLE void installEmptyDeck(const QString& subject);
  // Reads the manifest (the backend's, or the carried one) for cardCounts.
  Q_INVOKABLE void loadCatalogue();
  QVariantMap card_counts() const { return card_counts_; }

 signals:
  void phaseChanged();
  void progressChanged();
  // The subject's deck is in the store.
  void installed(const QString& subject, int cardsImported);
  void catalogueChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct Install;

  // Abandons the install in flight and starts this one's record at idle.
  std::shared_ptr<Install> begin_install(const QString& subject);
  // A curated subject's deck is in the store: the shop's shelf says so.
  void remember_installed(const QString& subject) const;
  bool has_backend() const { return !parts_.backend_url.isEmpty() && parts_.get; }
  void install_from_backend(const std::shared_ptr<Install>& install);
  void install_from_catalogue(const std::shared_ptr<Install>& install);
  std::expected<StarterDeckEntry, StarterDeckError> catalogue_entry(const QString& subject) const;
  std::expected<StarterDeckManifest, StarterDeckError> carried_manifest() const;
  // A manifest answer of the backend, read or refused.
  std::expected<StarterDeckManifest, StarterDeckError> manifest_from(const TransferOutcome& outcome) const;
  void publish_card_counts(const StarterDeckManifest& manifest);
  std::expected<QString, QString> new_download_path() const;
  void fetch_manifest(const std::shared_ptr<Install>& install);
  void on_manifest(const std::shared_ptr<Install>& install, const TransferOutcome& outcome);
  void download_deck(const std::shared_ptr<Install>& install, const StarterDeckEntry& entry);
  void on_download(const std::shared_ptr<Install>& install, const TransferOutcome& outcome);
  void check_and_import(const std::shared_ptr<Install>& install);
  void import_file(const std::shared_ptr<Install>& install);
  void fail(const std::shared_ptr<Install>& install, const StarterDeckError& error);
  void succeed(const std::shared_ptr<Install>& install, int cards_imported);
  void abandon_current();
  bool is_current(const std::shared_ptr<Install>& install) const { return install == current_; }
  void set_phase(Phase phase);
  void set_progress(double progress);

  Parts parts_;
  std::shared_ptr<Install> current_;
  Phase phase_ = Phase::Idle;
  double progress_ = 0;
  QString subject_;
  QString failure_text_;
  QString failure_code_;
  QVariantMap card_counts_;
  std::unique_ptr<BoundedTransfer> catalogue_transfer_;
};

}  // namespace travik::features::sharing
