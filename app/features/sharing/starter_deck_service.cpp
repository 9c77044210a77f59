/*
 * Installs a subject's starter deck as a chain of asynchronous steps: manifest, deck file, digest
 * check, import, then one published result. Each install has its own shared record, and current_
 * points at the one whose results may be shown; later steps compare their record with it and drop
 * out when it was replaced. A configured backend supplies manifest and file over the network under
 * a deadline, otherwise the carried catalogue supplies local copies; both routes meet at the
 * digest check. The import and the empty-deck creation run through run_action, and their answers
 * come back as success or failure. Card counts travel separately and may be loaded without an
 * install.
 */
#include "starter_deck_service.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <QVariantMap>

#include "file_digest.h"
#include "installed_starter_subjects.h"
#include "app/starter_decks/starter_deck_catalogue.h"
#include "private_temp_directory.h"
#include "subject.h"
#include "url_origin.h"
#include "app/ui/text/core_text.h"

namespace travik::features::sharing {
namespace {

using Kind = StarterDeckError::Kind;

// Nobody signs in on this device yet: imports belong to the local user.

using ui::q;

StarterDeckError error_of(Kind kind, const QString& detail = {}) {
  return StarterDeckError(kind, detail.toStdString());
}

// The manifest names the files to install and their digests, so it is only
// read over https (plain http only from a loopback server, as in tests).
bool trusted_backend(const QString& backend_url) {
  // A URL that does not parse gives no origin and is refused like a wrong scheme. Both
  // install_from_backend() and loadCatalogue() ask this before their first request.
  const auto origin = parse_url_origin(backend_url.toStdString());
  return origin && (origin->scheme == "https" || (origin->scheme == "http" && is_loopback_host(origin->host)));
}

QNetworkRequest request_to(const QString& url) {
  QNetworkRequest request{QUrl(url)};
  // A redirect may not lead away from the deck server.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  return request;
}

}  // namespace

// One install: its subject, its transfer in flight, its deadline and its
// downloaded file. The file is removed when the install is dropped, unless
// the import worker took it over (the worker removes it then).
struct StarterDeckService::Install {
  QString subject;
  StarterDeckEntry entry;
  QString file_path;
  // Set by import_file() just before the worker starts. From then on the destructor leaves the
  // file alone, because an abandoned install may be dropped while the worker is still reading it.
  bool file_handed_to_import = false;
  std::unique_ptr<BoundedTransfer> transfer;
  std::unique_ptr<QTimer> deadline = std::make_unique<QTimer>();

  ~Install() {
    // The transfer goes first because it writes into the file; removing the file before it could
    // leave a writer on a path that is meant to be gone.
    transfer.reset();
    if (!file_path.isEmpty() && !file_handed_to_import) QFile::remove(file_path);
  }
  void drop_transfer() {
    if (!transfer) return;
    transfer->cancel();                 // no more writes into the file, no more callbacks
    transfer.release()->deleteLater();  // it may be the caller up the stack
  }
  // Ends the whole network part: neither the deadline nor a transfer callback can follow. Repeated
  // calls are harmless, since a stopped timer may be stopped again and drop_transfer() returns
  // when nothing is held; fail() relies on this after on_download() or the timeout has already
  // called it.
  void stop_network() {
    deadline->stop();
    drop_transfer();
  }
};

StarterDeckService::StarterDeckService(QObject* parent) : AsyncViewModel(parent) {}

// These parts serve until adopt_services() replaces them, all but the limits.
StarterDeckService::StarterDeckService(Parts parts, QObject* parent)
    : AsyncViewModel(parent), parts_(std::move(parts)) {}

StarterDeckService::~StarterDeckService() {
  abandon_current();
  // The catalogue callback captures a bare this, unlike the install callbacks, which go through a
  // weak pointer, so it must be silenced before the members go.
  if (catalogue_transfer_) catalogue_transfer_->cancel();
}

// Rebuilds the parts from the application's services. Without services they stay empty and
// available() turns false; with services but no configured backend the URL stays empty, which
// sends installs to the carried catalogue.
void StarterDeckService::adopt_services(app::AppServices* services, app::AppServices*) {
  Parts parts;
  if (services) {
    QPointer<app::BackendClient> client = services->backend();
    if (client && client->configured()) {
      parts.backend_url = client->url_for({});
      // The client is held by a QPointer because it may be destroyed before this function is
      // called. The null reply it then returns is handled by every caller: the install steps fail
      // with a reason, loadCatalogue() just returns.
      parts.get = [client](const QNetworkRequest& request) -> QNetworkReply* {
        return client ? client->get_public(request) : nullptr;
      };
    }
    parts.importers = facade_deck_importers(services->core_source());
    parts.catalogue_directory = starter_decks::starter_deck_catalogue_directory();
  }
  // The limits are not the application's to give, so the ones set at construction are carried over
  // the replacement.
  parts.limits = parts_.limits;
  parts_ = std::move(parts);
}

QVariantList StarterDeckService::subjects() const {
  QVariantList list;
  for (SubjectId subject : kAllSubjects) {
    // The id is the raw value that install() turns back into a subject, so it must stay the
    // untranslated key and not the display name.
    list.append(QVariantMap{{"id", q(subject_raw_value(subject))},
                            {"name", q(subject_display_name(subject))},
                            {"symbol", q(subject_symbol_name(subject))}});
  }
  return list;
}

void StarterDeckService::set_phase(Phase phase) {
  // Emits even when the phase is unchanged, unlike set_progress(), because phaseChanged also
  // announces the subject and the failure text. Those must be written before this call, or
  // bindings read the old values.
  phase_ = phase;
  emit phaseChanged();
}

void StarterDeckService::set_progress(double progress) {
  if (progress_ == progress) return;
  progress_ = progress;
  emit progressChanged();
}

void StarterDeckService::abandon_current() {
  if (!current_) return;
  // Resetting current_ may not destroy the record, since callbacks of a running digest or import
  // can still share it. The network is therefore stopped explicitly instead of being left to the
  // destructor.
  current_->stop_network();
  current_.reset();
}

std::shared_ptr<StarterDeckService::Install> StarterDeckService::begin_install(const QString& subject) {
  // The former install goes before the shared fields are overwritten. From here its late results
  // fail is_current() and change nothing shown.
  abandon_current();
  subject_ = subject;
  failure_text_.clear();
  failure_code_.clear();
  set_phase(Phase::Idle);
  set_progress(0);
  auto install = std::make_shared<Install>();
  install->subject = subject;
  current_ = install;
  return install;
}

void StarterDeckService::install(const QString& subject) {
  // The record is begun before the subject is checked, so even a refused subject abandons the
  // install in flight and clears its failure text.
  auto install = begin_install(subject);
  if (!subject_from_raw_value(subject.toStdString())) {
    // A free-text subject has no curated deck: refused at once, the phase stays idle.
    const StarterDeckError refused(Kind::no_curated_deck_for_other);
    current_.reset();
    failure_text_ = q(refused.user_text());
    failure_code_ = q(refused.analytics_code());
    // The phase is still Idle, but failureText notifies through phaseChanged, so the signal is
    // needed for the refusal to appear.
    emit phaseChanged();
    return;
  }
  // The backend takes precedence and the catalogue is no fallback for it: once a backend is
  // configured, a failed fetch ends in Failure even if the carried catalogue has the deck.
  if (has_backend()) return install_from_backend(install);
  if (!parts_.catalogue_directory.isEmpty()) return install_from_catalogue(install);
  fail(install, error_of(Kind::manifest_fetch_failed, "Travik's online service is not set up on this computer."));
}

void StarterDeckService::install_from_backend(const std::shared_ptr<Install>& install) {
  if (!trusted_backend(parts_.backend_url)) {
    fail(install, error_of(Kind::manifest_fetch_failed, "Travik's server is not reached over https."));
    return;
  }
  const int seconds = parts_.limits.deadline_seconds;
  install->deadline->setSingleShot(true);
  // The callbacks hold the record weakly because the record owns the timer and the transfer. A
  // shared pointer inside them would form a cycle and keep the record, and its file, alive.
  std::weak_ptr<Install> weak = install;
  connect(install->deadline.get(), &QTimer::timeout, this, [this, weak, seconds] {
    auto timed_out = weak.lock();
    if (!timed_out || !is_current(timed_out)) return;
    timed_out->stop_network();
    fail(timed_out, StarterDeckError::timed_out(seconds));
  });
  // One timer spans the manifest and the deck download together: with the default of 60 seconds it
  // is set to 60000 ms, and a manifest that took 20 seconds leaves 40 for the deck.
  install->deadline->start(seconds * 1000);
  fetch_manifest(install);
}

void StarterDeckService::fetch_manifest(const std::shared_ptr<Install>& install) {
  set_phase(Phase::FetchingManifest);
  QNetworkRequest request = request_to(q(starter_deck_manifest_url(parts_.backend_url.toStdString())));
  // An install bypasses the network cache, because an old manifest could carry the digest or URL
  // of a replaced deck file. loadCatalogue() does not ask for this, as it only shows counts.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(parts_.limits.manifest_timeout_ms);
  QNetworkReply* reply = parts_.get(request);
  if (!reply) {
    fail(install, error_of(Kind::manifest_fetch_failed, "the request could not be started"));
    return;
  }
  std::weak_ptr<Install> weak = install;
  // The empty path and null progress callback mean the body is kept in memory, where
  // manifest_from() reads it, and no fraction is reported for this phase.
  install->transfer = std::make_unique<BoundedTransfer>(reply, parts_.limits.max_manifest_bytes, QString{}, nullptr,
                                                        [this, weak](TransferOutcome outcome) {
                                                          if (auto live = weak.lock(); live && is_current(live))
                                                            on_manifest(live, outcome);
                                                        });
}

std::expected<StarterDeckManifest, StarterDeckError> StarterDeckService::manifest_from(
    const TransferOutcome& outcome) const {
  // Transport failure and size are judged before the status, and the body is parsed only when all
  // three pass. Both on_manifest() and the loadCatalogue() callback use this, so it touches no
  // install state.
  if (outcome.failure) return std::unexpected(error_of(Kind::manifest_fetch_failed, q(outcome.failure->description)));
  if (outcome.too_large) {
    return std::unexpected(error_of(Kind::manifest_decode_failed,
                                    QString("Manifest is larger than %1 bytes").arg(parts_.limits.max_manifest_bytes)));
  }
  if (!outcome.ok()) {
    // The storage's own "not found" body decides, not the HTTP status. A refused answer with the
    // body {"statusCode":"404"} becomes manifest_not_published, while one with another body is
    // reported as "Manifest HTTP" and its status.
    if (storage_body_means_not_found(outcome.body.toStdString())) {
      return std::unexpected(StarterDeckError(Kind::manifest_not_published));
    }
    return std::unexpected(error_of(Kind::manifest_fetch_failed, QString("Manifest HTTP %1").arg(outcome.status)));
  }
  auto manifest = parse_starter_deck_manifest(outcome.body.toStdString());
  if (!manifest) return std::unexpected(error_of(Kind::manifest_decode_failed, q(manifest.error())));
  return std::move(*manifest);
}

void StarterDeckService::on_manifest(const std::shared_ptr<Install>& install, const TransferOutcome& outcome) {
  // Only the transfer is dropped here; stop_network() would also stop the deadline, which has to
  // go on running for the deck download.
  install->drop_transfer();
  auto manifest = manifest_from(outcome);
  if (!manifest) return fail(install, manifest.error());
  // Counts are published before the subject is looked up, so they are refreshed even when this
  // install then fails.
  publish_card_counts(*manifest);
  const auto entry = manifest->decks.find(install->subject.toStdString());
  if (entry == manifest->decks.end()) {
    return fail(install, StarterDeckError(Kind::subject_not_in_manifest, install->subject.toStdString()));
  }
  if (auto allowed = check_deck_url(entry->second.url, parts_.backend_url.toStdString()); !allowed) {
    return fail(install, allowed.error());
  }
  download_deck(install, entry->second);
}

void StarterDeckService::download_deck(const std::shared_ptr<Install>& install, const StarterDeckEntry& entry) {
  // The entry is copied into the record because the manifest it comes from is local to
  // on_manifest(), while the digest and deck name are needed after the download.
  install->entry = entry;
  set_phase(Phase::Downloading);
  auto path = new_download_path();
  if (!path) return fail(install, error_of(Kind::download_failed, path.error()));
  // Recorded before the transfer starts, so a partly written file is removed with the record on
  // failure, timeout or abandonment.
  install->file_path = *path;
  QNetworkReply* reply = parts_.get(request_to(q(entry.url)));
  if (!reply) return fail(install, error_of(Kind::download_failed, "the request could not be started"));
  std::weak_ptr<Install> weak = install;
  auto progress = [this, weak](double fraction) {
    // With progress at 0.4, a report of 0.35 or a second 0.4 is ignored and 0.45 is shown. The
    // starting point is the 0 set by begin_install().
    auto live = weak.lock();
    // Late or out-of-order reports never move the install backwards.
    if (!live || !is_current(live) || phase_ != Phase::Downloading || fraction <= progress_) return;
    set_progress(fraction);
  };
  install->transfer = std::make_unique<BoundedTransfer>(reply, parts_.limits.max_deck_bytes, install->file_path,
                                                        progress, [this, weak](TransferOutcome outcome) {
                                                          if (auto live = weak.lock(); live && is_current(live))
                                                            on_download(live, outcome);
                                                        });
}

void StarterDeckService::on_download(const std::shared_ptr<Install>& install, const TransferOutcome& outcome) {
  // The deadline ends with the download, so a long digest or import cannot run into it.
  install->stop_network();
  if (outcome.failure) return fail(install, error_of(Kind::download_failed, q(outcome.failure->description)));
  if (outcome.too_large) {
    return fail(install, error_of(Kind::download_failed,
                                  QString("Deck file is larger than %1 bytes").arg(parts_.limits.max_deck_bytes)));
  }
  if (!outcome.ok()) {
    if (storage_body_means_not_found(outcome.body.toStdString())) {
      return fail(install, StarterDeckError(Kind::deck_file_missing, install->entry.url));
    }
    return fail(install, error_of(Kind::download_failed, QString("Deck download HTTP %1").arg(outcome.status)));
  }
  // Brings progress to the end whatever fraction was reported last.
  set_progress(1.0);
  check_and_import(install);
}

std::expected<QString, QString> StarterDeckService::new_download_path() const {
  using Directory = std::expected<QString, QString>;
  const Directory directory =
      parts_.temp_directory.isEmpty() ? private_temp_directory() : Directory(parts_.temp_directory);
  if (!directory) return directory;
  // The random identifier gives each install its own file, so a new install cannot collide with
  // the file an abandoned one still holds.
  return *directory + "/starter-deck-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".apkg";
}

// The carried manifest's entry for the subject. Its URL only names the
// package: the file of that name in the catalogue folder.
std::expected<StarterDeckManifest, StarterDeckError> StarterDeckService::carried_manifest() const {
  QFile file(parts_.catalogue_directory + "/manifest.json");
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(StarterDeckError(Kind::manifest_not_published));
  // Reading one byte past the limit tells a full-size file from a larger one without loading the
  // rest: at 1048576 bytes, a file of exactly that size passes and any larger one yields 1048577
  // and is refused.
  const QByteArray body = file.read(parts_.limits.max_manifest_bytes + 1);
  if (body.size() > parts_.limits.max_manifest_bytes) {
    return std::unexpected(error_of(Kind::manifest_decode_failed,
                                    QString("Manifest is larger than %1 bytes").arg(parts_.limits.max_manifest_bytes)));
  }
  auto manifest = parse_starter_deck_manifest(body.toStdString());
  if (!manifest) return std::unexpected(error_of(Kind::manifest_decode_failed, q(manifest.error())));
  return std::move(*manifest);
}

std::expected<StarterDeckEntry, StarterDeckError> StarterDeckService::catalogue_entry(const QString& subject) const {
  auto manifest = carried_manifest();
  if (!manifest) return std::unexpected(manifest.error());
  const auto entry = manifest->decks.find(subject.toStdString());
  if (entry == manifest->decks.end()) {
    return std::unexpected(StarterDeckError(Kind::subject_not_in_manifest, subject.toStdString()));
  }
  return entry->second;
}

// Runs through the same phases as the network route, but in one call up to the digest check, so no
// deadline is started.
void StarterDeckService::install_from_catalogue(const std::shared_ptr<Install>& install) {
  set_phase(Phase::FetchingManifest);
  auto entry = catalogue_entry(install->subject);
  if (!entry) return fail(install, entry.error());
  install->entry = *entry;
  // Only a plain package name inside the catalogue folder is read.
  static const QRegularExpression kPackageName("^[A-Za-z0-9_-]+\\.apkg$");
  // Just the last path segment of the URL is used: one ending in "/decks/biology.apkg" gives
  // "biology.apkg". A URL ending in "/" gives an empty name, which the pattern refuses, as it does
  // a name with a space or a second dot.
  const QString name = QUrl(q(entry->url)).fileName();
  if (!kPackageName.match(name).hasMatch()) {
    return fail(install, error_of(Kind::manifest_decode_failed, "Invalid deck URL: " + q(entry->url)));
  }
  set_phase(Phase::Downloading);
  const QString source = parts_.catalogue_directory + "/" + name;
  const QFileInfo info(source);
  if (!info.isFile()) return fail(install, StarterDeckError(Kind::deck_file_missing, entry->url));
  // The size is checked before copying, so an oversized package never fills the temporary
  // directory. A file of exactly the limit is accepted.
  if (info.size() > parts_.limits.max_deck_bytes) {
    return fail(install, error_of(Kind::download_failed,
                                  QString("Deck file is larger than %1 bytes").arg(parts_.limits.max_deck_bytes)));
  }
  auto path = new_download_path();
  if (!path) return fail(install, error_of(Kind::download_failed, path.error()));
  if (!QFile::copy(source, *path))
    return fail(install, error_of(Kind::download_failed, "the deck file could not be copied"));
  install->file_path = *path;
  // A copy of a resource keeps its read-only mode; the import only reads it,
  // but the file must be removable afterwards.
  QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner);
  set_progress(1.0);
  check_and_import(install);
}

// The digest is computed on a worker (the file may be large); only a file
// that matches the manifest is imported.
void StarterDeckService::check_and_import(const std::shared_ptr<Install>& install) {
  // The worker gets its own copy of the path, while the result callbacks share the record. That
  // keeps the file from being removed under the digest when the install is abandoned meanwhile.
  const QString path = install->file_path;
  run_action<std::string>(
      [path]() -> app::Outcome<std::string> {
        auto digest = file_sha256_hex(path);
        if (!digest) return std::unexpected(digest.error());
        return *digest;
      },
      [this, install](std::string& actual) {
        if (!is_current(install)) return;
        if (auto matches = check_deck_digest(install->entry.sha256, actual); !matches) {
          return fail(install, matches.error());
        }
        import_file(install);
      },
      [this, install](const QString& reason) {
        // A digest that could not be computed counts as a failed download; a digest that differs
        // is reported separately, with the error from check_deck_digest().
        if (is_current(install)) fail(install, error_of(Kind::download_failed, reason));
      });
}

void StarterDeckService::import_file(const std::shared_ptr<Install>& install) {
  set_phase(Phase::Importing);
  auto importer = parts_.importers ? parts_.importers() : nullptr;
  if (!importer) return fail(install, StarterDeckError(Kind::db_not_initialized));
  // The hand-over comes after the importer check: without an importer no worker would run, and the
  // record must still remove the file itself.
  install->file_handed_to_import = true;
  const QString path = install->file_path;
  const std::string deck_name = install->entry.display_name;
  // Imported cards, or none when the deck is there already.
  using Imported = std::optional<int>;
  // The result has three outcomes: a number is the count of imported cards, an empty optional
  // means a deck of that name exists, and an error is a failed import. The user id is read while
  // the worker function is being built, not on the worker.
  run_action<Imported>(
      [importer, path, deck_name, user = app::current_user_id_of(services())]() -> app::Outcome<Imported> {
        // An entry without a display name cannot be looked up, so it skips the duplicate check and
        // goes straight to the import.
        if (!deck_name.empty() && importer->holds_deck_named(deck_name, user)) {
          QFile::remove(path);
          return Imported();
        }
        auto result = importer->import_package(path.toStdString(), user);
        QFile::remove(path);
        if (!result) return std::unexpected(q(result.error().description));
        return Imported(static_cast<int>(result->cards_imported));
      },
      [this, install, deck_name](Imported& cards) {
        if (!is_current(install)) return;
        if (!cards) {
          // The deck is in the store although this install ends in Failure, so the subject is
          // remembered here as succeed() would do.
          remember_installed(install->subject);
          return fail(install, StarterDeckError(Kind::already_installed, deck_name));
        }
        succeed(install, *cards);
      },
      [this, install](const QString& reason) {
        if (is_current(install)) fail(install, error_of(Kind::import_failed, reason));
      });
}

void StarterDeckService::installEmptyDeck(const QString& subject) {
  const QString name = subject.trimmed();
  if (name.isEmpty()) return install(subject);  // refused: no deck has a blank name
  // No file or network is involved: the record has an empty file path and serves only to let a
  // later install supersede this one.
  auto install = begin_install(subject);
  set_phase(Phase::Importing);
  auto importer = parts_.importers ? parts_.importers() : nullptr;
  if (!importer) return fail(install, StarterDeckError(Kind::db_not_initialized));
  // A deck of that name is kept, not made twice.
  using Made = std::optional<int>;
  run_action<Made>(
      [importer, name = name.toStdString(), user = app::current_user_id_of(services())]() -> app::Outcome<Made> {
        if (importer->holds_deck_named(name, user)) return Made();
        auto made = importer->create_empty_deck(name, user);
        if (!made) return std::unexpected(q(made.error().description));
        // Zero cards is a success and differs from the empty optional above. The callback tests
        // whether a value is present, not the number, so 0 reaches succeed().
        return Made(0);
      },
      [this, install, name](Made& cards) {
        if (!is_current(install)) return;
        if (!cards) return fail(install, StarterDeckError(Kind::already_installed, name.toStdString()));
        succeed(install, *cards);
      },
      [this, install](const QString& reason) {
        if (is_current(install)) fail(install, error_of(Kind::import_failed, reason));
      });
}

void StarterDeckService::loadCatalogue() {
  if (!has_backend()) {
    if (parts_.catalogue_directory.isEmpty()) return;
    // An unreadable carried manifest is passed over silently, and counts published earlier stay.
    if (auto manifest = carried_manifest()) publish_card_counts(*manifest);
    return;
  }
  // The held transfer doubles as the in-flight mark: a second call while one is running does
  // nothing, and the callback frees the slot before reading the answer, so a later call can try
  // again after a failure.
  if (catalogue_transfer_ || !trusted_backend(parts_.backend_url)) return;
  QNetworkRequest request = request_to(q(starter_deck_manifest_url(parts_.backend_url.toStdString())));
  request.setTransferTimeout(parts_.limits.manifest_timeout_ms);
  QNetworkReply* reply = parts_.get(request);
  if (!reply) return;
  // Counts are shown when the manifest is read; otherwise the tiles name none.
  catalogue_transfer_ = std::make_unique<BoundedTransfer>(reply, parts_.limits.max_manifest_bytes, QString{}, nullptr,
                                                          [this](TransferOutcome outcome) {
                                                            // It may be the caller up the stack.
                                                            catalogue_transfer_.release()->deleteLater();
                                                            if (auto manifest = manifest_from(outcome))
                                                              publish_card_counts(*manifest);
                                                          });
}

void StarterDeckService::publish_card_counts(const StarterDeckManifest& manifest) {
  QVariantMap counts;
  for (const auto& [subject, entry] : manifest.decks) counts.insert(q(subject), qint64(entry.card_count));
  // Each install from the backend publishes counts too, so an unchanged map stays silent and
  // spares the bindings a refresh.
  if (counts == card_counts_) return;
  card_counts_ = std::move(counts);
  emit catalogueChanged();
}

void StarterDeckService::remember_installed(const QString& subject) const {
  // Does nothing when the service runs without application services, and skips free-text names,
  // which reach this through installEmptyDeck() and succeed().
  if (services() && subject_from_raw_value(subject.toStdString()))
    remember_installed_starter_subject(services()->settings_file(), subject);
}

void StarterDeckService::succeed(const std::shared_ptr<Install>& install, int cards_imported) {
  // Cleared before the signals, so a handler that starts another install does not have its new
  // record wiped. The caller must pass its own pointer, not current_ itself, because the record is
  // still read below.
  current_.reset();
  remember_installed(install->subject);
  set_phase(Phase::Success);
  emit installed(install->subject, cards_imported);
}

void StarterDeckService::fail(const std::shared_ptr<Install>& install, const StarterDeckError& error) {
  // Stops the deadline as well, so a failure during the manifest step cannot be followed by a
  // timeout report for the same install.
  install->stop_network();
  if (is_current(install)) current_.reset();
  // Both texts are in place before set_phase() emits, since failureText is announced by that
  // signal.
  failure_text_ = q(error.user_text());
  failure_code_ = q(error.analytics_code());
  set_phase(Phase::Failure);
}

}  // namespace travik::features::sharing
