/*
 * Builds a live preset's video file name from its stem and looks for it folder by folder. An empty
 * name, as static presets have, ends the search before the disk is touched.
 */
#include "app/ui/backgrounds/loop_video.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace travik::ui {
namespace {
const QString kFolderName = QStringLiteral("AnimatedBackgrounds");
}  // namespace

QString loop_video_file_name(BackgroundPreset preset) {
  const std::string_view stem = loop_video_stem(preset);
  if (stem.empty()) return {};
  return QString::fromLatin1(stem.data(), static_cast<qsizetype>(stem.size())) + QStringLiteral(".mp4");
}

QStringList default_loop_video_dirs() {
  const QDir app_dir(QCoreApplication::applicationDirPath());
  return {app_dir.filePath(kFolderName),
          QDir::cleanPath(app_dir.filePath(QStringLiteral("../share/travik/")) + u'/' + kFolderName)};
}

std::optional<QString> find_loop_video(BackgroundPreset preset, const QStringList& dirs) {
  const QString name = loop_video_file_name(preset);
  if (name.isEmpty()) return std::nullopt;
  for (const QString& dir : dirs) {
    // An empty path would make QDir mean the current working directory, so it is skipped.
    if (dir.isEmpty()) continue;
    const QFileInfo file(QDir(dir).filePath(name));
    if (file.isFile()) return file.absoluteFilePath();
  }
  return std::nullopt;
}

}  // namespace travik::ui
