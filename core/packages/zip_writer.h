// Building a ZIP archive in memory (libzip): deflate entries, one
// modification time for all, Unix regular-file mode 0644.
#pragma once

#include <ctime>
#include <deque>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace travik::packages {

class ZipWriter {
 public:
  // `modified` is the time written on every entry (UTC).
  static std::expected<ZipWriter, std::string> create(std::time_t modified);

  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ~ZipWriter();

  // Adds an entry holding `data`, deflated at level 6. A name already in the
  // archive is refused. Errors are the writer's own text.
  std::expected<void, std::string> add(std::string_view name, std::string data);

  // Writes the central directory and returns the archive's bytes.
  std::expected<std::string, std::string> finish();

 private:
  struct State;
  explicit ZipWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace travik::packages
