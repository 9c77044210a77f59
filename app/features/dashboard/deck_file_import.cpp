/*
 * Takes a picked path, refuses what is not a regular file, then branches on the extension: an
 * archive is read into memory and handed to the core as bytes, anything else is copied and handed
 * over as a path. Failures travel back as text at the first step that fails. A package result
 * still needs package_failure_text, because a run in which no card came in can be a successful
 * call.
 */
#include "deck_file_import.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "core/packages/travik_archive.h"

namespace travik::features::dashboard {
namespace {

std::string text(const QString& s) { return s.toStdString(); }

// Only a regular file is read: a pipe or device named like a deck would
// block the import or never end.
CoreResult<void> check_regular(const QFileInfo& file) {
  if (!file.exists()) return std::unexpected(text(file.fileName() + " does not exist."));
  if (!file.isFile()) return std::unexpected(text(file.fileName() + " is not a regular file."));
  return {};
}

CoreResult<DeckFileImport> import_archive(DashboardCore& core, const std::string& user_id, const QFileInfo& file) {
  QFile in(file.filePath());
  if (!in.open(QIODevice::ReadOnly)) return std::unexpected(text("Could not read " + file.fileName() + "."));
  // The size is checked before reading, so an oversized file is refused without loading it into
  // memory.
  if (static_cast<std::uint64_t>(in.size()) > packages::kMaxTravikArchiveBytes) {
    return std::unexpected(text(file.fileName() + " is too large to be a Travik deck."));
  }
  // Read one byte past the limit so a file that grew meanwhile is refused too.
  const QByteArray bytes = in.read(static_cast<qint64>(packages::kMaxTravikArchiveBytes) + 1);
  if (static_cast<std::uint64_t>(bytes.size()) > packages::kMaxTravikArchiveBytes) {
    return std::unexpected(text(file.fileName() + " is too large to be a Travik deck."));
  }
  auto imported = core.import_deck_archive(user_id, bytes.toStdString());
  if (!imported) return std::unexpected(imported.error());
  return DeckFileImport{std::nullopt, std::move(*imported)};
}

CoreResult<DeckFileImport> import_package(DashboardCore& core, const std::string& user_id, const QFileInfo& file) {
  QTemporaryDir dir;  // mode 0700; removed with everything in it when this returns
  if (!dir.isValid()) return std::unexpected(text("Could not make a private copy: " + dir.errorString()));
  // suffix() is the part after the last dot, so "My.Deck.APKG" gives "apkg"; a name without a dot
  // gets no extension on the copy either.
  const QString suffix = file.suffix().toLower();
  QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  if (!suffix.isEmpty()) name += "." + suffix;
  const QString copy = dir.filePath(name);
  QFile source(file.filePath());
  if (!source.copy(copy))
    return std::unexpected(text("Could not copy " + file.fileName() + ": " + source.errorString()));
  // The copy exists only until this function returns, so the core must be finished with the path
  // when the call comes back.
  auto imported = core.import_package(user_id, copy.toStdString());
  if (!imported) return std::unexpected(imported.error());
  return DeckFileImport{std::move(*imported)};
}

}  // namespace

CoreResult<DeckFileImport> import_deck_file(DashboardCore& core, const std::string& user_id, const QString& path) {
  const QFileInfo file(path);
  if (const auto regular = check_regular(file); !regular) return std::unexpected(regular.error());
  if (file.suffix().compare("travik", Qt::CaseInsensitive) == 0) return import_archive(core, user_id, file);
  return import_package(core, user_id, file);
}

std::optional<std::string> package_failure_text(const PackageImport& result) {
  // Partial success is no failure: 3 failed and 1 imported gives nullopt, 3 failed and 0 imported
  // gives a message.
  if (result.cards_failed <= 0 || result.cards_imported != 0) return std::nullopt;
  std::string message = "Import failed: ";
  const size_t shown = std::min<size_t>(result.errors.size(), 3);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) message += "; ";
    message += result.errors[i];
  }
  return message;
}

}  // namespace travik::features::dashboard
