// Where the name typed into a save dialog points, read the way the
// desktop's own dialogs read it: a bare name or a relative path inside the
// folder shown, an absolute path as it is, "~" and "~/..." in the home
// folder. A name that is an existing folder opens that folder; a file name
// without an extension gets the dialog's default one.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

struct SaveTarget {
  enum class Kind { file, folder, problem };
  Kind kind = Kind::problem;
  QString path;     // the file to write, or the folder to open
  QString problem;  // why nothing can be saved there (Kind::problem)
};

// `folder` is the folder shown; `suffix` the default extension without its
// dot ("travik"), or empty; `home` the home folder.
SaveTarget resolve_save_target(const QString& folder, const QString& typed, const QString& suffix, const QString& home);

// The save dialog's reading of paths for QML (SavePaths).
class SavePaths : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit SavePaths(QObject* parent = nullptr) : QObject(parent) {}

  // resolve_save_target() in the user's home folder: { kind: "file",
  // "folder" or "problem", url (the file or the folder), folder (the
  // file's folder), name (the file's name), exists (a file of that name is
  // there), problem }.
  Q_INVOKABLE QVariantMap resolve(const QUrl& folder, const QString& typed, const QString& suffix) const;
  // The folder above `folder`; `folder` itself at the top.
  Q_INVOKABLE QUrl parentFolder(const QUrl& folder) const;
  // The local path of a file URL, as the dialog shows it.
  Q_INVOKABLE QString pathOf(const QUrl& url) const;
  // The last part of a file URL's path.
  Q_INVOKABLE QString nameOf(const QUrl& url) const;
  // The home folder, or `folder` when it is an existing folder.
  Q_INVOKABLE QUrl startFolder(const QUrl& folder) const;
};

}  // namespace travik::ui
