/*
 * Runs an import in three stages: start() marks it running and checks that the core can be
 * reached, run_action() hands the blocking work to a worker, and an apply_ method stores the
 * result. Share codes and deck archives end in apply_share_import(), Anki packages in
 * apply_package_import(), which also builds a report. Failures are turned into display text on the
 * worker by classified(). Whichever way an import ends, importing_ has to be cleared, since
 * importCode() refuses to run while it is set.
 */
#include "import_share_view_model.h"

#include <QFile>
#include <QFileInfo>

#include "app/ui/text/core_text.h"
#include "core/packages/travik_archive.h"
#include "import_report.h"
#include "share_import_error.h"

namespace travik::features::sharing {
namespace {

// Nobody signs in on this device yet: imports belong to the local user.

QString text_of(ShareImportError error) { return ui::q(share_import_error_text(error)); }

// Turns a core result into what run_action() expects: the value is moved through, while a failure
// becomes display text. The context tells the classifier which kind of import failed.
template <class T>
app::Outcome<T> classified(std::expected<T, DescribedFailure> result, ImportErrorContext context) {
  if (!result) return std::unexpected(text_of(classify_import_error(result.error(), context)));
  return std::move(*result);
}

// Runs on the worker. An archive larger than the core accepts is not read.
std::expected<std::string, FileFailure> read_archive(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(FileFailure{file.errorString().toStdString()});
  // Checked before readAll(), so an oversized file is refused without being loaded into memory.
  if (static_cast<std::uint64_t>(file.size()) > packages::kMaxTravikArchiveBytes) {
    return std::unexpected(FileFailure{"file too large"});
  }
  const QByteArray bytes = file.readAll();
  // readAll() has no error return of its own, so a failed read shows only here; without this check
  // a truncated archive would go on to the core.
  if (file.error() != QFileDevice::NoError) return std::unexpected(FileFailure{file.errorString().toStdString()});
  return bytes.toStdString();
}

// True for empty text as well, so importCode() ignores an empty field. Other white space, such as
// a line break, counts as content.
bool only_spaces_and_tabs(const QString& text) {
  for (QChar c : text) {
    if (c != u' ' && c != u'\t') return false;
  }
  return true;
}

}  // namespace

ImportShareViewModel::ImportShareViewModel(QObject* parent) : AsyncViewModel(parent) {}

ImportShareViewModel::ImportShareViewModel(DeckImporterSource importers, app::NotificationCenter* events,
                                           QObject* parent)
    : AsyncViewModel(parent), importers_(std::move(importers)), events_(events) {}

// Without services the importer source is empty, importer() gives null, and the next start()
// reports the library as unavailable.
void ImportShareViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  importers_ = services ? facade_deck_importers(services->core_source()) : DeckImporterSource{};
  events_ = services ? services->events() : nullptr;
}

void ImportShareViewModel::set_share_code(const QString& code) {
  if (share_code_ == code) return;
  share_code_ = code;
  emit shareCodeChanged();
}

// Shares importedChanged with the import results, so hiding the report also makes the screen read
// those again.
void ImportShareViewModel::set_show_diff_report(bool show) {
  if (show_diff_report_ == show) return;
  show_diff_report_ = show;
  emit importedChanged();
}

void ImportShareViewModel::set_importing(bool importing) {
  if (importing_ == importing) return;
  importing_ = importing;
  emit isImportingChanged();
}

// Marks the start of an import; false (with the error shown) when the
// library is not open.
bool ImportShareViewModel::start() {
  set_importing(true);
  set_error({});
  if (importer()) return true;
  set_error(text_of(ShareImportError::database_unavailable));
  set_importing(false);
  return false;
}

void ImportShareViewModel::importCode() {
  if (only_spaces_and_tabs(share_code_) || importing_) return;
  if (!start()) return;
  QPointer<ImportShareViewModel> self(this);
  // The importer, code and user id are captured by value before the worker runs: editing the field
  // or changing services meanwhile doesn't affect this import, and the shared pointer keeps the
  // importer alive.
  run_action<facade::FfiShareImportResult>(
      [importer = importer(), code = share_code_.toStdString(), user = app::current_user_id_of(services())] {
        return classified(importer->import_code(code, user), ImportErrorContext::pasted_code);
      },
      [self](facade::FfiShareImportResult& result) { self->apply_share_import(result); },
      [self](const QString&) { self->set_importing(false); });
}

void ImportShareViewModel::importFile(const QUrl& url, const QString& shown_name) {
  if (!start()) return;
  const QString path = url.toLocalFile();
  const QFileInfo file(path);
  QPointer<ImportShareViewModel> self(this);
  // Only a .travik file is a deck archive; every other file (.apkg, .colpkg,
  // none) is read as an Anki package.
  if (file.suffix().compare("travik", Qt::CaseInsensitive) != 0) {
    run_action<facade::FfiImportResult>(
        [importer = importer(), path = path.toStdString(), user = app::current_user_id_of(services())] {
          return classified(importer->import_package(path, user), ImportErrorContext::anki_package);
        },
        [self, name = shown_name.isEmpty() ? file.fileName() : shown_name](facade::FfiImportResult& result) {
          self->apply_package_import(result, name);
        },
        [self](const QString&) { self->set_importing(false); });
    return;
  }
  run_action<facade::FfiShareImportResult>(
      [importer = importer(), path,
       user = app::current_user_id_of(services())]() -> app::Outcome<facade::FfiShareImportResult> {
        // Reading happens inside the worker's lambda so that a large archive doesn't block the
        // screen; a read failure is classified just like a core failure.
        auto bytes = read_archive(path);
        if (!bytes)
          return std::unexpected(text_of(classify_import_error(bytes.error(), ImportErrorContext::deck_archive)));
        return classified(importer->import_archive(*bytes, user), ImportErrorContext::deck_archive);
      },
      [self](facade::FfiShareImportResult& result) { self->apply_share_import(result); },
      [self](const QString&) { self->set_importing(false); });
}

void ImportShareViewModel::apply_share_import(const facade::FfiShareImportResult& result) {
  imported_deck_id_ = QString::fromStdString(result.deck_id);
  imported_deck_name_ = QString::fromStdString(result.deck_name);
  imported_card_count_ = result.card_count;
  import_warnings_.clear();
  for (const auto& warning : result.warnings) {
    const WarningDetail detail = warning_detail(warning);
    import_warnings_.append(QVariantMap{{"summary", QString::fromStdString(detail.summary)},
                                        {"detail", QString::fromStdString(detail.detail)}});
  }
  // Emitted after all the fields are set, since handlers read them at once. The importing flag is
  // cleared last, so handlers called directly by these signals still see the import as running.
  emit importedChanged();
  emit shareImported();
  announce_import();
  set_importing(false);
}

void ImportShareViewModel::apply_package_import(const facade::FfiImportResult& result, const QString& file_name) {
  // Only the last extension is removed: "Kanji.N5.apkg" gives the deck name "Kanji.N5".
  const QString deck_name = QFileInfo(file_name).completeBaseName();
  imported_deck_name_ = deck_name;
  imported_card_count_ = result.cards_imported;
  import_warnings_.clear();  // the report shows them
  last_import_file_name_ = file_name;
  // Deletion waits for the event loop, so bindings can move to the new report on importedChanged
  // before the old one is destroyed.
  if (diff_report_) diff_report_->deleteLater();
  // The report is a child of this object and gets its worker pool, without which it couldn't save
  // the summary image. It is loaded before importedChanged publishes it.
  diff_report_ = new ImportReportViewModel(worker_pool(), this);
  diff_report_->load(result, deck_name, file_name);
  show_diff_report_ = true;
  emit importedChanged();
  announce_import();
  set_importing(false);
}

void ImportShareViewModel::announce_import() {
  if (events_) events_->post(app::notification_name::deckImported);
}

void ImportShareViewModel::reset() {
  set_share_code({});
  set_error({});
  imported_deck_name_.clear();
  imported_deck_id_.clear();
  imported_card_count_ = 0;
  import_warnings_.clear();
  last_import_file_name_.clear();
  show_diff_report_ = false;
  if (diff_report_) diff_report_->deleteLater();
  // Cleared by hand because deleteLater() leaves the object alive for now, and diffReport would
  // still return it when the signal below is handled.
  diff_report_ = nullptr;
  emit importedChanged();
}

}  // namespace travik::features::sharing
