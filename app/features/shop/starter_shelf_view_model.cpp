/*
 * Runs one install at a time for the shelf and turns the deck service's signals into the state the
 * screen shows. A download marks its subject in downloading_, and the service then reports back
 * through on_progress, on_phase for a failure and on_installed for a success. A non-empty
 * downloading_ means an install is running; while it is empty those three handlers ignore what the
 * service sends. The service is either borrowed through Parts or built when application services
 * are adopted, and both ways end in attach().
 */
#include "starter_shelf_view_model.h"

#include <QSettings>

#include "app/features/sharing/installed_starter_subjects.h"
#include "app/shell/travik_logger.h"
#include "shop_records.h"

namespace travik::features::shop {

using sharing::StarterDeckService;

StarterShelfViewModel::StarterShelfViewModel(QObject* parent) : AsyncViewModel(parent) {}

StarterShelfViewModel::StarterShelfViewModel(Parts parts, QObject* parent)
    : AsyncViewModel(parent),
      feedback_(parts.feedback),
      announce_(std::move(parts.announce)),
      settings_file_(std::move(parts.settings_file)) {
  attach(parts.service);
}

StarterShelfViewModel::~StarterShelfViewModel() = default;

// Replacing own_service_ destroys the previous service, which empties the QPointer service_, so
// attach() finds nothing left to disconnect. feedback_ is a plain pointer and must be set again
// right after own_feedback_ is replaced, or it would point at the destroyed object.
void StarterShelfViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  own_service_ = std::make_unique<StarterDeckService>();
  own_service_->set_services(services);
  own_feedback_ = application_feedback(
      app::settings_file_of(services), [this](const QString& pattern) { emit hapticRequested(pattern); },
      app::error_line_writer(services ? services->logger() : nullptr, "QtEffectPlayer::load"));
  feedback_ = own_feedback_.get();
  // The services are looked up at each announcement, so one made without services or an event
  // object is dropped quietly.
  announce_ = [this](const QString& name) {
    if (auto* held = this->services(); held && held->events()) held->events()->post(name);
  };
  attach(own_service_.get());
}

void StarterShelfViewModel::attach(StarterDeckService* service) {
  // Without this, a borrowed service that is still alive would go on driving the shelf after
  // another took its place.
  if (service_) disconnect(service_, nullptr, this, nullptr);
  service_ = service;
  if (!service) return;
  connect(service, &StarterDeckService::progressChanged, this, &StarterShelfViewModel::on_progress);
  connect(service, &StarterDeckService::phaseChanged, this, &StarterShelfViewModel::on_phase);
  connect(service, &StarterDeckService::installed, this,
          [this](const QString& subject, int) { on_installed(subject); });
  connect(service, &StarterDeckService::catalogueChanged, this, &StarterShelfViewModel::cardCountsChanged);
}

// With no service attached, a temporary one supplies the list, so the tiles can still be shown.
QVariantList StarterShelfViewModel::subjects() const {
  return service_ ? service_->subjects() : StarterDeckService().subjects();
}

QString StarterShelfViewModel::settings_file() const {
  return !settings_file_.isEmpty() ? settings_file_ : app::settings_file_of(services());
}

void StarterShelfViewModel::loadInstalled() {
  const QStringList installed = sharing::installed_starter_subjects(settings_file());
  if (installed == installed_) return;
  installed_ = installed;
  emit installedChanged();
}

void StarterShelfViewModel::loadCardCounts() {
  if (service_) service_->loadCatalogue();
}

// A count of 1 gives "1 card"; other counts take the plural, so 0 gives "0 cards".
QVariantMap StarterShelfViewModel::card_count_texts() const {
  QVariantMap texts;
  if (!service_) return texts;
  const QVariantMap counts = service_->card_counts();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    const qint64 cards = it.value().toLongLong();
    texts.insert(it.key(), cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards));
  }
  return texts;
}

void StarterShelfViewModel::download(const QString& subject) {
  // A request made during a running install is ignored, not queued.
  if (!downloading_.isEmpty() || !service_) return;
  // Set before install() is called, because the handlers would drop a signal sent from within that
  // call if downloading_ were still empty.
  downloading_ = subject;
  progress_ = 0;
  clearDownloadError();
  emit downloadChanged();
  service_->install(subject);
}

bool StarterShelfViewModel::isDownloading(const QString& subject) const {
  return !downloading_.isEmpty() && downloading_ == subject;
}

// The title is left as it was; it has meaning only while error_ holds text.
void StarterShelfViewModel::clearDownloadError() {
  if (error_.isEmpty()) return;
  error_.clear();
  emit downloadErrorChanged();
}

QString StarterShelfViewModel::progressText(double progress) const {
  return QString::fromStdString(progress_percent(progress));
}

QString StarterShelfViewModel::downloadLabel(const QString& subject_name) const {
  return QString::fromStdString(download_label(subject_name.toStdString()));
}

void StarterShelfViewModel::on_progress() {
  if (downloading_.isEmpty()) return;
  progress_ = clamped_progress(service_->progress());
  emit downloadChanged();
}

void StarterShelfViewModel::on_phase() {
  // Only a failure is handled here, since success comes through on_installed. The subject has to
  // be remembered before downloading_ is cleared, as downloading_ is the only record of which one
  // failed.
  if (downloading_.isEmpty() || service_->phase() != StarterDeckService::Phase::Failure) return;
  // A deck the store holds already (installed elsewhere) shows as installed.
  const bool had_it = service_->failure_code() == "already_installed";
  if (had_it) remember_installed(downloading_);
  downloading_.clear();
  emit downloadChanged();
  error_title_ = had_it ? QStringLiteral("Already Installed") : QStringLiteral("Download Failed");
  error_ = service_->failure_text();
  emit downloadErrorChanged();
}

// A subject already listed causes neither a settings write nor a signal. Otherwise the list
// returned by the settings helper replaces installed_.
void StarterShelfViewModel::remember_installed(const QString& subject) {
  if (installed_.contains(subject)) return;
  installed_ = sharing::remember_installed_starter_subject(settings_file(), subject);
  emit installedChanged();
}

void StarterShelfViewModel::on_installed(const QString& subject) {
  if (downloading_.isEmpty()) return;
  remember_installed(subject);
  downloading_.clear();
  // The bar ends full even when the last reported progress was lower, say 0.97.
  progress_ = 1.0;
  emit downloadChanged();
  if (feedback_) {
    feedback_->haptic("levelChange");
    feedback_->sound("achievementUnlock");
  }
  if (announce_) announce_("travik.starterDeckInstalled");
}

}  // namespace travik::features::shop
