/*
 * Writes a media file under a temporary name and gives it its final name only once it is complete.
 * A writer is started, fed with write() and ended with commit(); destroyed without having placed a
 * new file, it removes the temporary one. Files are reached through a directory descriptor, so
 * renaming the directory meanwhile does not divert them. A writer started by path syncs its own
 * file at commit, while those of a MediaDirectory borrow its descriptor and leave syncing to one
 * sync() for the batch.
 */
#include "core/packages/media_writer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/packages/media_names.h"
#include "core/store/types/uuid.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {

struct MediaFileWriter::State {
  int dir_fd = -1;
  bool owns_dir = true;        // false when the MediaDirectory holds it
  bool sync_on_commit = true;  // false when the batch syncs at its end
  int fd = -1;
  std::string temp_name;
  bool committed = false;

  Status create_temp_file();

  // Also cleans up after early returns while starting. The unlink needs dir_fd and so comes before
  // closing it.
  ~State() {
    if (fd >= 0) close(fd);
    if (!committed && dir_fd >= 0 && !temp_name.empty()) unlinkat(dir_fd, temp_name.c_str(), 0);
    if (owns_dir && dir_fd >= 0) close(dir_fd);
  }
};

namespace {

// Reads errno, so it must be called before anything else can change it.
TravikError system_error(std::string_view what) {
  return TravikError::internal(fmt::format("{}: {}", what, std::strerror(errno)));
}

// Whether the regular file `name` in `dir_fd` holds exactly the bytes of `fd`.
bool same_content(int dir_fd, const std::string& name, int fd) {
  // A symbolic link is not followed: the open fails and the name counts as holding something
  // different.
  int other = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (other < 0) return false;
  struct stat a {
  }, b{};
  bool same = fstat(other, &a) == 0 && fstat(fd, &b) == 0 && S_ISREG(a.st_mode) && a.st_size == b.st_size;
  std::vector<char> x(65536), y(65536);
  off_t offset = 0;
  while (same) {
    // pread takes its own offset, so the comparison starts at 0 although the writer's file
    // position is at the end.
    ssize_t n = pread(fd, x.data(), x.size(), offset);
    ssize_t m = pread(other, y.data(), y.size(), offset);
    if (n < 0 || n != m)
      same = false;
    else if (n == 0)
      break;
    else
      same = std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) == 0;
    offset += n;
  }
  close(other);
  return same;
}

// The number goes before the last dot: "img.png" with 1 is "img-1.png", "a.tar.gz" with 2 is
// "a.tar-2.gz". Without an extension it goes at the end.
std::string numbered_name(const std::string& name, int n) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return fmt::format("{}-{}", name, n);
  return fmt::format("{}-{}{}", name.substr(0, dot), n, name.substr(dot));
}

int open_directory(const std::filesystem::path& dir) { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

MediaFileWriter::MediaFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here because State must be a complete type where the unique_ptr destroys it.
MediaFileWriter::MediaFileWriter(MediaFileWriter&&) noexcept = default;
MediaFileWriter& MediaFileWriter::operator=(MediaFileWriter&&) noexcept = default;
MediaFileWriter::~MediaFileWriter() = default;

Status MediaFileWriter::State::create_temp_file() {
  temp_name = ".incoming-" + new_uuid_v4();
  // O_EXCL refuses a name that exists; O_RDWR rather than write-only, because commit() may read
  // the file back to compare it.
  fd = openat(dir_fd, temp_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(system_error("Failed to create media file"));
  return {};
}

Result<MediaFileWriter> MediaFileWriter::start(const std::filesystem::path& dir) {
  auto state = std::make_unique<State>();
  state->dir_fd = open_directory(dir);
  if (state->dir_fd < 0) return fail(system_error("Failed to open media directory"));
  if (auto created = state->create_temp_file(); !created) return fail(created.error());
  return MediaFileWriter(std::move(state));
}

Status MediaFileWriter::write(std::string_view chunk) {
  // A write may take only part of the chunk, so the rest is offered again.
  while (!chunk.empty()) {
    ssize_t n = ::write(state_->fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(system_error("Failed to write media file"));
    chunk.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<std::string> MediaFileWriter::commit(const std::string& name) {
  State& s = *state_;
  if (!is_safe_media_file_name(name)) return fail(TravikError::invalid_input("Unsafe media file name: " + name));
  // Comes before the rename, so that the final name does not appear while the bytes may still be
  // missing on disk.
  if (s.sync_on_commit && fsync(s.fd) != 0) return fail(system_error("Failed to write media file"));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = attempt == 0 ? name : numbered_name(name, attempt);
    // Test and rename are one step, so a file placed meanwhile by another process is not
    // overwritten. A taken name leads to "-1" and so on up to "-999".
    if (renameat2(s.dir_fd, s.temp_name.c_str(), s.dir_fd, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      s.committed = true;
      return candidate;
    }
    if (errno != EEXIST) return fail(system_error("Failed to place media file"));
    // committed stays false here, which is how created() tells a reused file from a new one.
    if (same_content(s.dir_fd, candidate, s.fd)) return candidate;  // the temporary file goes
  }
  return fail(TravikError::internal("Failed to place media file: no free name for " + name));
}

bool MediaFileWriter::created() const { return state_ && state_->committed; }

Result<MediaDirectory> MediaDirectory::open(const std::filesystem::path& dir) {
  int fd = open_directory(dir);
  if (fd < 0) return fail(system_error("Failed to open media directory"));
  return MediaDirectory(fd);
}

// The source gives up the descriptor, so it is closed only once.
MediaDirectory::MediaDirectory(MediaDirectory&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

MediaDirectory::~MediaDirectory() {
  if (fd_ >= 0) close(fd_);
}

Result<MediaFileWriter> MediaDirectory::start_file() const {
  auto state = std::make_unique<MediaFileWriter::State>();
  // Borrowed, so the MediaDirectory must outlive the writer.
  state->dir_fd = fd_;
  state->owns_dir = false;
  state->sync_on_commit = false;
  if (auto created = state->create_temp_file(); !created) return fail(created.error());
  return MediaFileWriter(std::move(state));
}

void MediaDirectory::remove(const std::string& name) const {
  if (is_safe_media_file_name(name)) unlinkat(fd_, name.c_str(), 0);
}

Status MediaDirectory::sync() const {
  // Flushes the whole file system the directory is on, which covers the files placed without a
  // sync of their own.
  if (syncfs(fd_) != 0) return fail(system_error("Failed to write media files"));
  return {};
}

Result<std::string> write_media_file(const std::filesystem::path& dir, const std::string& name,
                                     std::string_view bytes) {
  auto writer = MediaFileWriter::start(dir);
  if (!writer) return fail(writer.error());
  if (auto written = writer->write(bytes); !written) return fail(written.error());
  return writer->commit(name);
}

}  // namespace travik::packages
