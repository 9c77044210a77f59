// Writing media files into the media directory safely: never through a
// link, never over a different existing file. Content streams to disk.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::packages {

class MediaDirectory;

// One file being written: chunks go to a private temporary file in the
// media directory; commit() gives it its name.
class MediaFileWriter {
 public:
  // Starts a file in `dir` (which must exist); commit() makes it durable on
  // its own. Errors are Internal with the system's text.
  static Result<MediaFileWriter> start(const std::filesystem::path& dir);

  MediaFileWriter(MediaFileWriter&&) noexcept;
  MediaFileWriter& operator=(MediaFileWriter&&) noexcept;
  ~MediaFileWriter();  // removes the temporary file unless committed

  Status write(std::string_view chunk);

  // Places the file under `name` (a safe media file name). When a file of
  // that name already holds the same bytes, that file is used; when it holds
  // other bytes, the new file gets a free name "stem-N.ext". Returns the
  // name used, for rewriting references.
  Result<std::string> commit(const std::string& name);

  // After commit(): whether this writer created the file (false when an
  // existing file with the same bytes was used).
  bool created() const;

 private:
  friend class MediaDirectory;
  struct State;
  explicit MediaFileWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The media directory opened once for a batch of files. Files started here
// are not flushed one by one: sync() makes every file of the batch durable
// at once, and must succeed before the batch is reported done. Writers
// started here must not outlive it.
class MediaDirectory {
 public:
  static Result<MediaDirectory> open(const std::filesystem::path& dir);

  MediaDirectory(MediaDirectory&& other) noexcept;
  MediaDirectory& operator=(MediaDirectory&&) = delete;
  ~MediaDirectory();

  Result<MediaFileWriter> start_file() const;
  // Removes a file this batch created (when the batch is abandoned).
  void remove(const std::string& name) const;
  // Flushes the file system that holds the directory (one call for the
  // whole batch instead of one per file).
  Status sync() const;

 private:
  explicit MediaDirectory(int fd) : fd_(fd) {}
  int fd_;
};

// Writes a whole file at once; same rules as MediaFileWriter.
Result<std::string> write_media_file(const std::filesystem::path& dir, const std::string& name, std::string_view bytes);

}  // namespace travik::packages
