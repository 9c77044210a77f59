// The updater stand-in. It never replaces the program in place: a user's
// check reads the signed update feed, verifies its Ed25519 signature
// against the configured public key, and when a newer build is announced
// opens the download page in the browser. Without a usable feed setting it
// opens the download page directly. Each launch rewrites a small
// diagnostics file, updater-state.txt, in the data folder. Every check the
// user starts ends with one `checkFinished`, so the window can say how it
// went (the stand-in has no dialogs of its own).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/shell/backend/backend_config.h"

namespace travik::app {

class UpdaterService : public QObject {
  Q_OBJECT

 public:
  using Answer = std::function<void(std::optional<QByteArray>)>;
  using FetchFeed = std::function<void(const QUrl&, Answer)>;
  using OpenUrl = std::function<void(const QUrl&)>;

  UpdaterService(BackendConfig config, QString running_build, FetchFeed fetch_feed, OpenUrl open_url,
                 QObject* parent = nullptr);

  // Empty when the updater can check; otherwise why it cannot.
  const QString& start_error() const { return start_error_; }
  Q_INVOKABLE void checkForUpdates();

  // The diagnostics text (seven lines, no trailing line feed).
  QString diagnostics_text(const QString& program_path) const;
  void write_diagnostics(const QString& data_dir, const QString& program_path) const;

 signals:
  // `kind` is a toast kind: "info" when the check worked, "warning" when it
  // could not be made.
  void checkFinished(const QString& message, const QString& kind);

 private:
  void offer(const std::optional<QByteArray>& document);
  // Opens the download page; false when none is configured.
  bool open_download_page();

  BackendConfig config_;
  QString running_build_;
  FetchFeed fetch_feed_;
  OpenUrl open_url_;
  QString start_error_;
};

}  // namespace travik::app
