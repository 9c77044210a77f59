// Points XDG_DATA_HOME at a fresh temporary folder for the object's life, so
// code that keeps files under the user's data folder writes nowhere else.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <filesystem>

namespace travik::testing {

class ScopedDataHome {
 public:
  ScopedDataHome() : previous_(qgetenv("XDG_DATA_HOME")), had_previous_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  }
  ~ScopedDataHome() {
    if (had_previous_)
      qputenv("XDG_DATA_HOME", previous_);
    else
      qunsetenv("XDG_DATA_HOME");
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  QString path() const { return dir_.path(); }
  // The widgets' shared container below it.
  QString container() const { return dir_.path() + "/Travik/group.brenmoorlabs.travik"; }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
  bool had_previous_;
};

// The permission bits of a file or folder, as `ls -l` shows them (0600).
inline unsigned file_mode(const QString& path) {
  const auto perms = std::filesystem::status(path.toStdString()).permissions();
  return unsigned(perms & std::filesystem::perms::mask);
}

}  // namespace travik::testing
