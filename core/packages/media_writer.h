// Writing media files into the media directory safely: never through a
// link, never over a different existing file. Content streams to disk.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::packages {

// One file being written: chunks go to a private temporary file in the
// media directory; commit() gives it its name.
class MediaFileWriter {
 public:
  // Starts a file in `dir` (which must exist). Errors are Internal with the
  // system's text.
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

 private:
  struct State;
  explicit MediaFileWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Gives the existing file `existing` a second name `name` in `dir` (a hard
// link). An existing file of that name with the same bytes counts as done;
// any other existing file is left alone and the call fails ("File exists").
Status link_media_file(const std::filesystem::path& dir, const std::string& existing, const std::string& name);

// Writes a whole file at once; same rules as MediaFileWriter.
Result<std::string> write_media_file(const std::filesystem::path& dir, const std::string& name,
                                     std::string_view bytes);

}  // namespace travik::packages
