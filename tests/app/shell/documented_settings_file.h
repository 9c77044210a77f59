// The settings file as a user finds it, <config>/Travik/settings.ini, in a
// private configuration folder: for the lifetime of this object
// XDG_CONFIG_HOME points there and the application is named "Travik".
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace travik::app::test {

class DocumentedSettingsFile {
 public:
  DocumentedSettingsFile()
      : saved_config_home_(qgetenv("XDG_CONFIG_HOME")), saved_name_(QCoreApplication::applicationName()) {
    qputenv("XDG_CONFIG_HOME", config_home_.path().toLocal8Bit());
    QCoreApplication::setApplicationName("Travik");
    QDir(config_home_.path()).mkpath("Travik");
  }
  ~DocumentedSettingsFile() {
    qputenv("XDG_CONFIG_HOME", saved_config_home_);
    QCoreApplication::setApplicationName(saved_name_);
  }
  DocumentedSettingsFile(const DocumentedSettingsFile&) = delete;
  DocumentedSettingsFile& operator=(const DocumentedSettingsFile&) = delete;

  QString path() const { return config_home_.filePath("Travik/settings.ini"); }

  // Writes the file as a text editor would.
  void write(const QByteArray& text) const {
    QFile file(path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
  }

 private:
  QTemporaryDir config_home_;
  QByteArray saved_config_home_;
  QString saved_name_;
};

}  // namespace travik::app::test
