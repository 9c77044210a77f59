/*
 * Stores generated pictures under random names and links cards to files in the media folder.
 * Saving settles the extension first, then makes the folder, then writes a new file, so an
 * unsupported type touches nothing on disk. A separate pair of text functions collects picture
 * names from a source document and rewrites matching `src` attributes to the served form; both
 * routes share one rule for building that reference.
 */
#include "core/ai/generated_media.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ai/text_util.h"
#include "core/store/types/ascii_case.h"

namespace travik::ai {
namespace {

constexpr mode_t kDirMode = 0755;
constexpr mode_t kFileMode = 0644;

std::string errno_text() { return std::strerror(errno); }

// 16 random bytes give 32 hex digits, so names need no counter or lookup in the folder.
std::string random_file_stem() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return to_hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

Status write_all(int fd, std::string_view bytes) {
  // write() may accept fewer bytes than asked, so the loop drops what was taken and goes on with
  // the rest.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal interrupted the call before anything was written; the same bytes are tried again.
      if (errno == EINTR) continue;
      return fail(TravikError::internal("could not write image file: " + errno_text()));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::optional<std::string> image_extension(std::string_view mime) {
  // Without a ";" find() gives npos and substr() keeps the whole text. " Image/PNG; q=1" becomes
  // "image/png".
  const std::string type = ascii_lower(trim_unicode_ws(mime.substr(0, mime.find(';'))));
  if (type == "image/jpeg" || type == "image/jpg") return "jpg";
  if (type == "image/png") return "png";
  if (type == "image/webp") return "webp";
  if (type == "image/gif") return "gif";
  return std::nullopt;
}

Status ensure_media_dir(const std::filesystem::path& media_dir) {
  std::filesystem::path partial;
  for (const auto& part : media_dir) {
    // Grows the path one part at a time, parents first, since mkdir() makes a single level: "/a/b"
    // tries "/a", then "/a/b".
    partial /= part;
    if (partial.empty() || partial == partial.root_path()) continue;
    if (::mkdir(partial.c_str(), kDirMode) == 0) {
      // The umask may only take rights away; it cannot add any.
      continue;
    }
    // An existing entry is accepted only if it is a directory; a plain file of that name is an
    // error.
    if (errno == EEXIST && std::filesystem::is_directory(partial)) continue;
    return fail(TravikError::internal("could not create media dir: " + errno_text()));
  }
  return {};
}

Result<std::string> save_generated_image(const std::filesystem::path& media_dir, std::string_view bytes,
                                         std::string_view mime) {
  const auto extension = image_extension(mime);
  if (!extension) return fail(TravikError::invalid_input("unsupported image type: " + std::string(mime)));
  if (auto made = ensure_media_dir(media_dir); !made) return fail(made.error());
  const std::string name = random_file_stem() + "." + *extension;
  const std::filesystem::path path = media_dir / name;
  // O_EXCL makes a name clash fail instead of overwriting a picture that a card may already use.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return fail(TravikError::internal("could not write image file: " + errno_text()));
  Status written = write_all(fd, bytes);
  // close() can report a write error that was delayed until then. It runs whatever write_all()
  // returned, but an earlier error is kept.
  if (::close(fd) != 0 && written) written = fail(TravikError::internal("could not write image file: " + errno_text()));
  if (!written) {
    ::unlink(path.c_str());
    return fail(written.error());
  }
  return name;
}

std::string media_src(std::string_view file_name) { return "/media/" + std::string(file_name); }

}  // namespace travik::ai

namespace travik::ai {

std::vector<std::string> visual_names(std::string_view source_text) {
  constexpr std::string_view kOpen = "[Visual: ";
  std::vector<std::string> names;
  for (std::size_t at = source_text.find(kOpen); at != std::string_view::npos; at = source_text.find(kOpen, at)) {
    at += kOpen.size();
    const std::size_t end = source_text.find(']', at);
    // A marker without its closing bracket ends the search, and names found before it are kept.
    if (end == std::string_view::npos) break;
    std::string name(source_text.substr(at, end - at));
    // The linear search keeps the order of first appearance: markers a, b, a give a, b.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    at = end;
  }
  return names;
}

std::string point_visuals_at_media(std::string_view html, std::span<const std::string> names) {
  std::string out(html);
  for (const std::string& name : names) {
    // Both quote styles are matched with the quotes included, so "a.png" does not match inside
    // "data.png".
    for (const char quote : {'"', '\''}) {
      const std::string bare = std::string("src=") + quote + name + quote;
      const std::string served = std::string("src=") + quote + media_src(name) + quote;
      // Continues after the inserted text, so a replacement is not scanned again.
      for (std::size_t at = out.find(bare); at != std::string::npos; at = out.find(bare, at + served.size())) {
        out.replace(at, bare.size(), served);
      }
    }
  }
  return out;
}

}  // namespace travik::ai
