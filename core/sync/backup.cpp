#include "core/sync/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace travik::sync::identity {

namespace {

constexpr mode_t kOwnerOnlyFile = 0600;

// Makes sure the file SQLite writes into exists with owner-only rights
// before any byte lands in it. Returns true when this call created it.
// Anything unexpected is left for VACUUM INTO to report in its own words.
bool prepare_private_file(const std::string& target_path) {
  int fd = ::open(target_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyFile);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EEXIST) return false;
  fd = ::open(target_path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Only an empty file is filled; a full one is refused by SQLite untouched.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) ::fchmod(fd, kOwnerOnlyFile);
  ::close(fd);
  return false;
}

}  // namespace

Status backup_database(store::Connection conn, const std::string& target_path) {
  const bool created = prepare_private_file(target_path);
  auto st = conn.prepare("VACUUM INTO ?1");
  if (!st) return fail(st.error());
  st->bind(1, target_path);
  if (auto done = st->run(); !done) {
    if (created) ::unlink(target_path.c_str());
    return fail(done.error());
  }
  return {};
}

}  // namespace travik::sync::identity
