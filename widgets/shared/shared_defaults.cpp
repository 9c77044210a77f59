/*
 * Reads and changes single keys of the INI file that both programs share. Reads and writes alike
 * first find the file, then check its size, and only then build a QSettings that lives for that
 * one call. Changes end in `save`, which turns the outcome of the write into the returned bool.
 */
#include "shared_defaults.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include "shared_container.h"

Q_LOGGING_CATEGORY(lcSharedDefaults, "travik.widgets.defaults")

namespace travik::widgets {
namespace {

constexpr qint64 kSharedDefaultsMaxBytes = 4 * 1024 * 1024;

// A missing file passes, so the first write can create it; one of exactly 4,194,304 bytes still
// passes.
bool readable_size(const QString& file) {
  const QFileInfo info(file);
  return !info.exists() || info.size() <= kSharedDefaultsMaxBytes;
}

// Saves and narrows the file to its owner; false when the save failed.
bool save(QSettings& settings, const QString& file) {
  // setValue and remove change only memory until sync writes the file, so the status is worth
  // asking only after it.
  settings.sync();
  if (settings.status() != QSettings::NoError) return false;
  make_owner_only(file);
  return true;
}

}  // namespace

std::optional<QString> shared_defaults_file() {
  const auto container = shared_container_dir();
  if (!container) return std::nullopt;
  return *container + '/' + kSharedDefaultsFileName;
}

std::optional<QVariant> read_shared_value(const QString& key) {
  const auto file = shared_defaults_file();
  if (!file) return std::nullopt;
  if (!readable_size(*file)) {
    qCWarning(lcSharedDefaults) << "shared settings refused unread: over 4 MiB";
    return std::nullopt;
  }
  QSettings settings(*file, QSettings::IniFormat);
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key);
}

bool write_shared_value(const QString& key, const QVariant& value) {
  const auto file = shared_defaults_file();
  // An oversized file is not read, so it is not rewritten from half a view.
  if (!file || !readable_size(*file)) return false;
  QSettings settings(*file, QSettings::IniFormat);
  settings.setValue(key, value);
  return save(settings, *file);
}

bool remove_shared_values(const QStringList& keys) {
  const auto file = shared_defaults_file();
  if (!file || !readable_size(*file)) return false;
  QSettings settings(*file, QSettings::IniFormat);
  // An absent key is no error; a key `a` takes its children such as `a/b` with it.
  for (const auto& key : keys) settings.remove(key);
  return save(settings, *file);
}

}  // namespace travik::widgets
