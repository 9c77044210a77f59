/*
 * Makes a deck's share code, writes its archive file and copies that file to a place the learner
 * picks. These three requests follow one pattern: check a busy flag, capture the needed values by
 * copy, run the slow part through run_action, then store the result and clear the flag in a
 * callback. Each has its own flag, so one does not block another here. An export has to succeed
 * before a save can, because saveExportAs copies the file that exportFile left behind. The model
 * tracks one exported file at a time and removes it on replacement, discard or destruction.
 */
#include "share_deck_view_model.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QUuid>

#include "app/ui/text/core_text.h"
#include "file_save.h"
#include "private_temp_directory.h"
#include "share_error.h"

namespace travik::features::sharing {
namespace {

// An archive written for handing on, with the number of cards it holds.
struct WrittenArchive {
  QString path;
  int card_count = 0;
};

// The save worker fills exactly one of the two, so a non-empty error means that nothing was saved.
struct SaveOutcome {
  QString path;   // where the file went
  QString error;  // or why it did not
};

QString share_error_message(ShareError error) { return ui::q(share_error_text(error)); }

// Runs on the worker: the archive goes to disk there, not on the UI thread.
app::Outcome<QString> write_archive(const std::string& bytes, const QString& directory) {
  // A fresh UUID gives each export its own name, so a new archive does not overwrite the previous
  // one while that is still the current export.
  const QString path = directory + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".travik";
  auto written = save_bytes(bytes, path);
  if (!written) {
    // Classified as an export failure: a reason such as "No space left" becomes disk_write_failed,
    // and a reason without a known word becomes export_failed.
    return std::unexpected(
        share_error_message(classify_share_error(FileFailure{written.error().text.toStdString()}, true)));
  }
  return path;
}

}  // namespace

ShareDeckViewModel::ShareDeckViewModel(QObject* parent) : AsyncViewModel(parent) {}

ShareDeckViewModel::ShareDeckViewModel(DeckSharerSource sharers, QString export_directory, QObject* parent)
    : AsyncViewModel(parent), sharers_(std::move(sharers)), fixed_export_directory_(std::move(export_directory)) {}

ShareDeckViewModel::~ShareDeckViewModel() {
  // An empty URL, as before the first export or after a discard, is not a local file, so nothing
  // is removed then.
  if (exported_file_.isLocalFile()) QFile::remove(exported_file_.toLocalFile());
}

void ShareDeckViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Without services the source is left empty; sharer() then gives null, which generateShareCode
  // and exportFile report as database_unavailable.
  sharers_ = services ? facade_deck_sharers(services->core_source()) : DeckSharerSource{};
}

void ShareDeckViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  deck_id_ = id;
  emit deckChanged();
}

void ShareDeckViewModel::set_deck_name(const QString& name) {
  if (deck_name_ == name) return;
  deck_name_ = name;
  emit deckChanged();
}

QUrl ShareDeckViewModel::suggested_save_file() const {
  // The qualifier is needed: an unqualified call would find this member function first, which
  // takes no arguments.
  return sharing::suggested_save_file(QDir::homePath(), deck_name_, QStringLiteral(".travik"));
}

void ShareDeckViewModel::set_include_scheduling(bool include) {
  if (include_scheduling_ == include) return;
  include_scheduling_ = include;
  emit includeSchedulingChanged();
  // A request under way is followed by a new one when it ends.
  if (code_asked_ && !generating_) generateShareCode();
}

// An unset source gives null instead of being called. The source is asked anew for each request,
// so no sharer is kept between requests.
std::shared_ptr<const DeckSharer> ShareDeckViewModel::sharer() const { return sharers_ ? sharers_() : nullptr; }

std::expected<QString, QString> ShareDeckViewModel::export_directory() const {
  // A directory given to the constructor wins. Only the private temporary directory can fail here,
  // and exportFile handles that before any worker starts.
  if (!fixed_export_directory_.isEmpty()) return fixed_export_directory_;
  return private_temp_directory();
}

void ShareDeckViewModel::generateShareCode() {
  if (generating_) return;
  // Set before the sharer check, so a request that failed for lack of a sharer is still repeated
  // when the switch changes.
  code_asked_ = true;
  // Records the switch this request is made with. If it goes from off to on during the run, the
  // callbacks compare false with true and ask again; if it is flipped back before the end, the two
  // are equal and no second request follows.
  code_scheduling_ = include_scheduling_;
  set_generating(true);
  set_error({});
  auto sharer = this->sharer();
  if (!sharer) {
    set_error(share_error_message(ShareError::database_unavailable));
    set_generating(false);
    return;
  }
  QPointer<ShareDeckViewModel> self(this);
  // The work lambda holds the sharer and copies of the id and the switch, so it reads no member
  // that the UI thread may change meanwhile.
  run_action<facade::FfiShareResult>(
      [sharer, deck_id = deck_id_.toStdString(),
       scheduling = include_scheduling_]() -> app::Outcome<facade::FfiShareResult> {
        auto result = sharer->share_code(deck_id, scheduling);
        if (!result) return std::unexpected(share_error_message(classify_share_error(result.error(), false)));
        return std::move(*result);
      },
      [self](facade::FfiShareResult& result) {
        self->share_code_ = QString::fromStdString(result.share_code);
        self->fits_in_qr_ = result.fits_in_qr;
        emit self->shareCodeChanged();
        // The flag has to drop before the repeat, because generateShareCode returns at once while
        // generating_ is true.
        self->set_generating(false);
        if (self->code_scheduling_ != self->include_scheduling_) self->generateShareCode();
      },
      [self](const QString&) {
        // A failure for the old switch position is followed by a new request too, since it says
        // nothing about the new position.
        self->set_generating(false);
        if (self->code_scheduling_ != self->include_scheduling_) self->generateShareCode();
      });
}

void ShareDeckViewModel::exportFile() {
  if (exporting_) return;
  set_exporting(true);
  set_error({});
  auto sharer = this->sharer();
  if (!sharer) {
    set_error(share_error_message(ShareError::database_unavailable));
    set_exporting(false);
    return;
  }
  auto directory = export_directory();
  if (!directory) {
    set_error(share_error_message(classify_share_error(FileFailure{directory.error().toStdString()}, true)));
    set_exporting(false);
    return;
  }
  QPointer<ShareDeckViewModel> self(this);
  run_action<WrittenArchive>(
      [sharer, deck_id = deck_id_.toStdString(), scheduling = include_scheduling_,
       directory = *directory]() -> app::Outcome<WrittenArchive> {
        auto archive = sharer->archive(deck_id, scheduling);
        // The `true` marks an export, so text without a known word falls back to export_failed and
        // not to share_code_generation_failed.
        if (!archive) return std::unexpected(share_error_message(classify_share_error(archive.error(), true)));
        auto path = write_archive(archive->file_bytes, directory);
        if (!path) return std::unexpected(path.error());
        return WrittenArchive{*path, archive->card_count};
      },
      [self](WrittenArchive& written) {
        self->replace_exported_file(written.path, written.card_count);
        self->set_exporting(false);
      },
      [self](const QString&) { self->set_exporting(false); });
}

void ShareDeckViewModel::replace_exported_file(const QString& path, int card_count) {
  // Reached only after the new archive is on disk, so a failed export keeps the earlier file. The
  // old file goes first because its path is lost once exported_file_ is reassigned.
  if (exported_file_.isLocalFile()) QFile::remove(exported_file_.toLocalFile());
  exported_file_ = QUrl::fromLocalFile(path);
  // Set before the signal, because exportNotice is read again on the same notification and depends
  // on this count.
  exported_card_count_ = card_count;
  emit exportedFileUrlChanged();
}

QString ShareDeckViewModel::export_notice() const {
  if (exported_file_.isEmpty() || exported_card_count_ > 0) return {};
  return QStringLiteral("This deck has no cards yet, so the file holds none.");
}

void ShareDeckViewModel::discardExport() {
  if (exported_file_.isEmpty()) return;
  QFile::remove(exported_file_.toLocalFile());
  exported_file_ = QUrl();
  emit exportedFileUrlChanged();
}

void ShareDeckViewModel::saveExportAs(const QUrl& destination) {
  if (saving_) return;
  if (!exported_file_.isLocalFile()) {
    set_save_state(false, {}, share_error_message(ShareError::export_failed));
    return;
  }
  auto target = chosen_save_path(destination, QStringLiteral(".travik"));
  if (!target) {
    set_save_state(false, {}, target.error());
    return;
  }
  const QString source = exported_file_.toLocalFile();
  // Choosing the exported file itself counts as saved at once, so no file is copied onto itself.
  if (*target == source) {
    set_save_state(false, *target, {});
    return;
  }
  set_save_state(true, {}, {});
  QPointer<ShareDeckViewModel> self(this);
  // The outcome is a value either way: a failed save is shown beside the
  // file button, not where the code's errors show.
  run_action<SaveOutcome>(
      [source, target = *target]() -> app::Outcome<SaveOutcome> {
        auto saved = save_copy(source, target);
        if (!saved) {
          return SaveOutcome{
              {},
              QString::fromStdString(save_failure_text(saved.error().out_of_space, saved.error().text.toStdString()))};
        }
        return SaveOutcome{target, {}};
      },
      [self](SaveOutcome& outcome) { self->set_save_state(false, outcome.path, outcome.error); });
}

// The three values share one signal and are all assigned before it, so a listener does not see a
// new flag beside an old path or error. An unchanged state emits nothing.
void ShareDeckViewModel::set_save_state(bool saving, const QString& saved_path, const QString& save_error) {
  if (saving_ == saving && saved_path_ == saved_path && save_error_ == save_error) return;
  saving_ = saving;
  saved_path_ = saved_path;
  save_error_ = save_error;
  emit saveStateChanged();
}

void ShareDeckViewModel::copyShareCode() {
  // The clipboard belongs to QGuiApplication; under a plain QCoreApplication, or with no
  // application object, the cast gives null and the clipboard is left alone.
  if (auto* clipboard =
          qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr) {
    clipboard->clear();
    clipboard->setText(share_code_);
  }
  set_copied(true);
  // Passing `this` as the timer's context ties the callback to the model: Qt does not run it once
  // the model is destroyed.
  QPointer<ShareDeckViewModel> self(this);
  // A coarse timer may fire up to 5 % early; "Copied!" shows the full time.
  QTimer::singleShot(kCopiedMilliseconds, Qt::PreciseTimer, this, [self] {
    if (self) self->set_copied(false);
  });
}

void ShareDeckViewModel::set_generating(bool generating) {
  if (generating_ == generating) return;
  generating_ = generating;
  emit isGeneratingChanged();
}

void ShareDeckViewModel::set_exporting(bool exporting) {
  if (exporting_ == exporting) return;
  exporting_ = exporting;
  emit isExportingChanged();
}

void ShareDeckViewModel::set_copied(bool copied) {
  if (copied_ == copied) return;
  copied_ = copied;
  emit copiedChanged();
}

}  // namespace travik::features::sharing
