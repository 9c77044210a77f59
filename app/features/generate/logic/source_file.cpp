/*
 * Loads a whole file into memory within a byte limit, or reports why it could not. The path is
 * checked first, then the opened descriptor, then the growing byte count, since the file may
 * change between these steps. A failure travels as a SourceFileError, which source_file_error_text
 * turns into the line to show.
 */
#include "source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "upload_rules.h"

namespace travik::generate {
namespace {

// Owns a descriptor and closes it on every way out of read_source_file. Copying is deleted because
// two owners would close the same number twice.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads errno, so it has to run straight after the failed call, before another call can overwrite
// it.
SourceFileError unreadable() { return {SourceFileFailure::Unreadable, std::strerror(errno)}; }

}  // namespace

std::expected<std::string, SourceFileError> read_source_file(const std::string& path, std::uint64_t cap) {
  struct stat before {};
  // Turns devices and FIFOs away before the open. stat follows symbolic links, so a link to a
  // regular file passes.
  if (::stat(path.c_str(), &before) != 0) return std::unexpected(unreadable());
  if (!S_ISREG(before.st_mode)) return std::unexpected(SourceFileError{SourceFileFailure::NotRegular, {}});
  if (static_cast<std::uint64_t>(before.st_size) > cap) {
    return std::unexpected(SourceFileError{SourceFileFailure::TooLarge, {}});
  }
  // Non-blocking, so a file swapped for a FIFO after the test cannot hold
  // the open; the descriptor is tested again.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return std::unexpected(unreadable());
  // From here on the descriptor is asked, not the path, which may by now name another file.
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return std::unexpected(unreadable());
  if (!S_ISREG(opened.st_mode)) return std::unexpected(SourceFileError{SourceFileFailure::NotRegular, {}});
  if (static_cast<std::uint64_t>(opened.st_size) > cap) {
    return std::unexpected(SourceFileError{SourceFileFailure::TooLarge, {}});
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(opened.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any data arrived, so the same read is simply tried
      // again.
      if (errno == EINTR) continue;
      return std::unexpected(unreadable());
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // A file that grew past the cap is refused without reading on.
    if (bytes.size() > cap) return std::unexpected(SourceFileError{SourceFileFailure::TooLarge, {}});
  }
  return bytes;
}

std::string source_file_error_text(const SourceFileError& error) {
  switch (error.kind) {
    case SourceFileFailure::NotRegular: return kNotRegularFileText;
    case SourceFileFailure::TooLarge: return kTooLargeText;
    case SourceFileFailure::Unreadable: break;
  }
  // Unreadable leaves the switch and ends here with the system's own words.
  return "Upload failed: " + error.detail;
}

}  // namespace travik::generate
