/*
 * Resolves text typed in a save dialog to a file, a folder or a problem message.
 * resolve_save_target does the work on plain strings and looks at the disk without creating
 * anything; SavePaths::resolve supplies the home folder and turns the result into a map for QML.
 * The other methods are small URL and path helpers.
 */
#include "save_paths.h"

#include <QDir>
#include <QFileInfo>

namespace travik::ui {

namespace {

QString expanded(const QString& folder, const QString& typed, const QString& home) {
  if (typed == u"~") return home;
  // mid(1) drops the tilde and keeps the slash, so "~/a.txt" becomes the home folder plus
  // "/a.txt". A name such as "~b" matches neither test and is taken as relative.
  if (typed.startsWith(u"~/")) return home + typed.mid(1);
  if (QDir::isAbsolutePath(typed)) return typed;
  return folder + u'/' + typed;
}

SaveTarget problem(QString text) { return {SaveTarget::Kind::problem, {}, std::move(text)}; }

}  // namespace

SaveTarget resolve_save_target(const QString& folder, const QString& typed, const QString& suffix,
                               const QString& home) {
  if (typed.trimmed().isEmpty()) return problem(QStringLiteral("Give the file a name."));
  if (typed.contains(QChar(0))) return problem(QStringLiteral("A file name cannot hold that character."));
  const QString path = QDir::cleanPath(expanded(folder, typed, home));
  const QFileInfo info(path);
  // Tested before the suffix is added, so a typed name that matches a folder opens it and does not
  // become a file beside it.
  if (info.isDir()) return {SaveTarget::Kind::folder, path, {}};
  const QString parent = info.absolutePath();
  // cleanPath has removed any trailing slash from path, so the typed text is what shows that a
  // folder was meant.
  if (typed.endsWith(u'/') || !QFileInfo(parent).isDir()) {
    const QString missing = typed.endsWith(u'/') ? path : parent;
    return problem(QStringLiteral("There is no folder %1.").arg(missing));
  }
  QString file = path;
  // With the suffix "travik", "deck" becomes "deck.travik" while "notes.txt" stays as it is.
  if (!suffix.isEmpty() && info.suffix().isEmpty()) file += u'.' + suffix;
  return {SaveTarget::Kind::file, file, {}};
}

QVariantMap SavePaths::resolve(const QUrl& folder, const QString& typed, const QString& suffix) const {
  const SaveTarget target = resolve_save_target(folder.toLocalFile(), typed, suffix, QDir::homePath());
  switch (target.kind) {
    case SaveTarget::Kind::file: {
      // Built from the resolved path, so name and exists take account of an added suffix.
      const QFileInfo info(target.path);
      return {{"kind", "file"},
              {"url", QUrl::fromLocalFile(target.path)},
              {"folder", QUrl::fromLocalFile(info.absolutePath())},
              {"name", info.fileName()},
              {"exists", info.exists()}};
    }
    case SaveTarget::Kind::folder: return {{"kind", "folder"}, {"url", QUrl::fromLocalFile(target.path)}};
    case SaveTarget::Kind::problem: break;
  }
  return {{"kind", "problem"}, {"problem", target.problem}};
}

QUrl SavePaths::parentFolder(const QUrl& folder) const {
  QDir dir(folder.toLocalFile());
  // cdUp fails at the root, and also when the folder above does not exist; both return the URL
  // unchanged.
  return dir.cdUp() ? QUrl::fromLocalFile(dir.absolutePath()) : folder;
}

QString SavePaths::pathOf(const QUrl& url) const { return url.toLocalFile(); }

QString SavePaths::nameOf(const QUrl& url) const { return QFileInfo(url.toLocalFile()).fileName(); }

QUrl SavePaths::startFolder(const QUrl& folder) const {
  return folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir() ? folder
                                                                         : QUrl::fromLocalFile(QDir::homePath());
}

}  // namespace travik::ui
