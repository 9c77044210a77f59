/*
 * Turns a deck file into a summary of what was imported, choosing the core call by the file's
 * extension. Both routes return the same summary type, or the error as text. The source at the end
 * asks for the database each time it is called, and the importer it builds shares ownership of
 * that database, so it stays alive while an import runs.
 */
#include "app/shell/deck_file_importer.h"

#include <QFile>
#include <QFileInfo>

#include "core/packages/travik_archive.h"

namespace travik::app {
namespace {

constexpr const char* kLocalUser = "local";

QString text_of(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

std::expected<DeckImportSummary, QString> import_archive(facade::TravikDatabase& db, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected("Could not read " + QFileInfo(path).fileName() + ".");
  // The archive reader refuses larger files too; stop before reading them.
  if (static_cast<std::uint64_t>(file.size()) > packages::kMaxTravikArchiveBytes) {
    return std::unexpected(QFileInfo(path).fileName() + " is too large to be a Travik deck.");
  }
  const QByteArray bytes = file.readAll();
  auto imported = db.share_import_file(bytes.toStdString(), kLocalUser);
  if (!imported) return std::unexpected(text_of(imported.error()));
  // An archive counts as one deck with no failed cards; its name makes describe_import name the
  // deck instead of counting decks.
  return DeckImportSummary{1, imported->card_count, 0, QString::fromStdString(imported->deck_name)};
}

std::expected<DeckImportSummary, QString> import_package(facade::TravikDatabase& db, const QString& path) {
  auto imported = db.import_apkg(path.toStdString(), kLocalUser);
  if (!imported) return std::unexpected(text_of(imported.error()));
  // The empty name makes describe_import give the deck count.
  return DeckImportSummary{imported->decks_imported, imported->cards_imported, imported->cards_failed, {}};
}

class FacadeDeckFileImporter : public DeckFileImporter {
 public:
  explicit FacadeDeckFileImporter(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  std::expected<DeckImportSummary, QString> import_file(const QString& path) const override {
    // Only the text after the last dot counts, in either case: "verbs.v2.TRAVIK" is an archive.
    // Every other extension goes to the package import.
    if (QFileInfo(path).suffix().compare("travik", Qt::CaseInsensitive) == 0) return import_archive(*db_, path);
    return import_package(*db_, path);
  }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

DeckFileImporterSource facade_deck_file_importers(CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<const DeckFileImporter> {
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadeDeckFileImporter>(std::move(db));
  };
}

}  // namespace travik::app
