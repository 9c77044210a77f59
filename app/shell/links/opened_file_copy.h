// Private copies of deck files opened with the application (from the file
// manager, or handed over by a second start). The import reads the copy, so
// the user may move or delete the original meanwhile.
//
// Copies are made on a worker thread, never on the main thread (a deck file
// can be hundreds of megabytes), into a directory only this user can enter
// (mode 0700, made fresh for each run of the application under the
// temporary folder). A copy is named "travik-import-<UPPER-UUID>.<ext>".
// Nothing is left behind: a failed copy is removed before the failure is
// reported, remove() deletes a copy once the import is done with it, and the
// directory with anything still in it goes when the service does.
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace travik::app {

// The largest file of each deck type the core's readers can accept, in
// bytes, for a lower-case extension; absent for other extensions.
std::optional<std::uint64_t> max_deck_file_bytes(const QString& extension);

class OpenedFileCopy : public QObject {
  Q_OBJECT

 public:
  // `temp_root`: the folder the private directory is made in (the system's
  // temporary folder in the application).
  explicit OpenedFileCopy(const QString& temp_root, QObject* parent = nullptr);
  // Stops a copy in progress, waits for the worker and removes every copy.
  ~OpenedFileCopy() override;

  // The private directory; empty when it could not be made (every copy
  // then fails).
  QString directory() const;

  // Starts copying `source`; returns the request number that the signals
  // carry. Copies run one after another. The extension is the source's
  // suffix in lower case ("apkg" when it has none) and must be apkg, colpkg
  // or travik.
  std::uint64_t copy(const QString& source);

  // Deletes a copy this service made. False (and nothing deleted) for any
  // path outside the private directory.
  bool remove(const QString& copy_path);

 signals:
  // On the thread that owns the service.
  void progress(std::uint64_t request, qint64 copied_bytes, qint64 total_bytes);
  void copied(std::uint64_t request, const QString& copy_path);
  // `reason` is for the log; the user sees a general message.
  void failed(std::uint64_t request, const QString& reason);

 private:
  QTemporaryDir directory_;
  QThreadPool worker_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t next_request_ = 1;
};

}  // namespace travik::app
