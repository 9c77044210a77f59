// The shop's shelf of curated starter decks: which subjects were installed
// from here (kept in the settings file under
// "travik.starterDecks.installedSubjectIds"), the one install running and
// its progress, and the last failure's text. The install itself is the
// sharing feature's StarterDeckService; a success is announced once as
// "travik.starterDeckInstalled".
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/features/sharing/starter_deck_service.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "shop_feedback.h"

namespace travik::features::shop {

class StarterShelfViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // False without a configured backend: the shelf offers no Download.
  Q_PROPERTY(bool available READ available NOTIFY servicesChanged)
  // [{ id, name, symbol }] for the twelve curated subjects, in order.
  Q_PROPERTY(QVariantList subjects READ subjects CONSTANT)
  Q_PROPERTY(QStringList installedSubjects READ installed_subjects NOTIFY installedChanged)
  Q_PROPERTY(QString downloadingSubject READ downloading_subject NOTIFY downloadChanged)
  // 0 to 1, whatever the service reports.
  Q_PROPERTY(double downloadProgress READ download_progress NOTIFY downloadChanged)
  Q_PROPERTY(QString downloadError READ download_error NOTIFY downloadErrorChanged)
  // The alert's title for downloadError: "Download Failed", or "Already
  // Installed" when the learner has the deck already.
  Q_PROPERTY(QString downloadErrorTitle READ download_error_title NOTIFY downloadErrorChanged)
  // What each tile says of its deck's size, by subject: the manifest's
  // count ("20 cards", "1 card"); empty until the manifest is read.
  Q_PROPERTY(QVariantMap cardCountTexts READ card_count_texts NOTIFY cardCountsChanged)

 public:
  struct Parts {
    sharing::StarterDeckService* service = nullptr;  // borrowed
    QString settings_file;
    ShopFeedback* feedback = nullptr;              // borrowed; may be null
    std::function<void(const QString&)> announce;  // posts an application notification
  };

  explicit StarterShelfViewModel(QObject* parent = nullptr);
  StarterShelfViewModel(Parts parts, QObject* parent = nullptr);
  ~StarterShelfViewModel() override;

  bool available() const { return service_ && service_->available(); }
  QVariantList subjects() const;
  QStringList installed_subjects() const { return installed_; }
  QString downloading_subject() const { return downloading_; }
  double download_progress() const { return progress_; }
  QString download_error() const { return error_; }
  QString download_error_title() const { return error_title_; }

  Q_INVOKABLE void loadInstalled();
  // Reads the manifest for the tiles' card counts.
  Q_INVOKABLE void loadCardCounts();
  QVariantMap card_count_texts() const;
  Q_INVOKABLE void download(const QString& subject);
  Q_INVOKABLE bool isDownloading(const QString& subject) const;
  Q_INVOKABLE void clearDownloadError();
  // "42%" (clamped into 0-1) and "Download Spanish deck".
  Q_INVOKABLE QString progressText(double progress) const;
  Q_INVOKABLE QString downloadLabel(const QString& subject_name) const;

 signals:
  void installedChanged();
  void downloadChanged();
  void downloadErrorChanged();
  void cardCountsChanged();
  void hapticRequested(const QString& pattern);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void attach(sharing::StarterDeckService* service);
  void on_progress();
  void on_phase();
  void on_installed(const QString& subject);
  void remember_installed(const QString& subject);
  QString settings_file() const;

  std::unique_ptr<sharing::StarterDeckService> own_service_;
  QPointer<sharing::StarterDeckService> service_;
  std::unique_ptr<ShopFeedback> own_feedback_;
  ShopFeedback* feedback_ = nullptr;
  std::function<void(const QString&)> announce_;
  QString settings_file_;
  QStringList installed_;
  QString downloading_;
  double progress_ = 0;
  QString error_;
  QString error_title_;
};

}  // namespace travik::features::shop
