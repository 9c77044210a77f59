/*
 * Runs a deck file import on a worker and turns its outcome into a report, an error and log
 * entries. The work only imports; the callbacks, back on the main thread, change the report and
 * call the hooks. An import that gets as far as the worker is counted with importing(+1), and each
 * way out of the callbacks counts it down again. The report outlives its import until it is
 * dismissed or a newer one replaces it.
 */
#include "dashboard_import.h"

#include <QFileInfo>

#include "app/ui/text/merged_cards_notice.h"

namespace travik::features::dashboard {

namespace {

constexpr char kImportContext[] = "DashboardViewModel::importFile";
// Its length is also what gets cut from a message before logging, so a failure message has to
// begin with exactly this text.
constexpr char kImportFailed[] = "Import failed: ";

QVariantList left_out_list(const std::vector<ui::LeftOutMediaText>& lines) {
  QVariantList list;
  for (const auto& line : lines) {
    list.append(QVariantMap{{"summary", QString::fromStdString(line.summary)},
                            {"detail", QString::fromStdString(line.detail)}});
  }
  return list;
}

QVariantMap report_map(const PackageImport& r, const QString& file_name) {
  QVariantList errors;
  for (const auto& e : r.errors) errors.append(QString::fromStdString(e));
  // Only the last suffix is dropped: "My.deck.apkg" gives "My.deck". A name with nothing before
  // its only dot takes the fallback.
  const QString base = QFileInfo(file_name).completeBaseName();
  return {{"fileName", file_name},
          {"deckName", base.isEmpty() ? QStringLiteral("Imported deck") : base},
          {"decks", qint64(r.decks_imported)},
          {"cards", qint64(r.cards_imported)},
          {"failed", qint64(r.cards_failed)},
          {"media", qint64(r.media_extracted)},
          {"reviews", qint64(r.reviews_imported)},
          {"tags", qint64(r.tags_imported)},
          {"warnings", qint64(r.warning_count)},
          {"mergedCards", QString::fromStdString(ui::merged_cards_notice(r.source_cards, r.cards_imported))},
          {"errors", errors},
          {"leftOutMedia", left_out_list(r.media_left_out)}};
}

// An archive has a report only when it left media out.
QVariantMap report_map(const ArchiveImport& r, const QString& file_name) {
  if (r.media_left_out.empty()) return {};
  return {{"fileName", file_name},
          {"deckName", QString::fromStdString(r.deck_name)},
          {"cards", qint64(r.cards_imported)},
          {"leftOutMedia", left_out_list(r.media_left_out)}};
}

}  // namespace

void DashboardImport::set_report_shown(bool shown) {
  // Hiding the report here keeps its contents pending, unlike dismiss(). An unchanged value
  // returns early, so the hook reports real changes only.
  if (report_shown_ == shown) return;
  report_shown_ = shown;
  hooks_.report_changed();
}

void DashboardImport::dismiss() {
  if (report_.isEmpty() && !report_shown_) return;
  report_.clear();
  report_shown_ = false;
  hooks_.report_changed();
}

void DashboardImport::failed(const QString& message, const QString& log_text) {
  hooks_.show_error(message);
  // The logger is asked for at each use; both a hook that is not set and one that returns null
  // mean no logging.
  if (auto* logger = hooks_.logger ? hooks_.logger() : nullptr) logger->error(log_text, kImportContext);
}

void DashboardImport::start(const std::shared_ptr<DashboardCore>& core, const std::string& user, const QUrl& file) {
  // Clears the error of an earlier attempt before this one can set its own.
  hooks_.show_error({});
  if (!core || !core->available()) {
    hooks_.show_error("Database not initialized");
    return;
  }
  // Counted only after the core check, so a refused start has nothing to count down.
  hooks_.importing(+1);
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  const QString file_name = QFileInfo(path).fileName();
  // The work captures copies and shares ownership of the core, so it depends on neither this
  // object nor the caller's arguments while on the worker.
  hooks_.run(
      [core, user, path]() -> app::Outcome<DeckFileImport> {
        auto imported = import_deck_file(*core, user, path);
        if (!imported) return std::unexpected(kImportFailed + QString::fromStdString(imported.error()));
        return std::move(*imported);
      },
      [this, file_name](DeckFileImport& imported) {
        if (imported.package) {
          // A package can come back without an error and still count as failed. It then leaves a
          // pending report untouched and triggers no reload.
          if (const auto failure = package_failure_text(*imported.package)) {
            const QString message = QString::fromStdString(*failure);
            failed(message, message.mid(int(std::char_traits<char>::length(kImportFailed))));
            hooks_.importing(-1);
            return;
          }
          report_ = report_map(*imported.package, file_name);
        } else if (imported.archive) {
          // An empty map means nothing to report, and must not overwrite a report still pending
          // from an earlier import.
          if (QVariantMap report = report_map(*imported.archive, file_name); !report.isEmpty()) report_ = report;
        }
        if (auto* logger = hooks_.logger ? hooks_.logger() : nullptr) logger->info("Import completed", kImportContext);
        hooks_.imported();
        // A deck archive that left no media out has no report of its own; a
        // report not yet closed shows again.
        if (!report_.isEmpty()) {
          report_shown_ = true;
          hooks_.report_changed();
        }
        // Comes last, so the import counts as under way until the reload has been requested and
        // the report is in place.
        hooks_.importing(-1);
      },
      [this](const QString& message) {
        // The user sees the whole message, the log only the reason: "Import failed: no cards" is
        // logged as "no cards".
        failed(message, message.mid(int(std::char_traits<char>::length(kImportFailed))));
        hooks_.importing(-1);
      });
}

}  // namespace travik::features::dashboard
