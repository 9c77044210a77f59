/*
 * Builds an archive through libzip in a memory buffer and hands it back as one string. Creation
 * opens the buffer as an empty archive, each add registers a source pointing at a string kept in
 * the shared state, and finish closes the archive, which is when libzip reads and compresses those
 * strings, then copies the buffer out. A successful close clears the archive handle, so later
 * calls to add or finish return an error.
 */
#include "core/packages/zip_writer.h"

#include <sys/stat.h>
#include <zip.h>

#include <ctime>

namespace travik::packages {

struct ZipWriter::State {
  zip_source_t* buffer = nullptr;  // the archive's bytes; kept past zip_close
  zip_t* zip = nullptr;
  std::time_t modified = 0;
  std::deque<std::string> contents;  // entry data must live until the archive is closed

  ~State() {
    if (zip) zip_discard(zip);
    if (buffer) zip_source_free(buffer);
  }
};

namespace {

// libzip writes the entry time in local time; shift it so that the fields
// read as UTC, and keep it within what a ZIP date can hold.
std::time_t as_utc_fields(std::time_t moment) {
  constexpr std::time_t kZipEpoch = 315532800;  // 1980-01-01T00:00:00Z
  if (moment < kZipEpoch) moment = kZipEpoch;
  struct tm local {};
  localtime_r(&moment, &local);
  // For a zone two hours ahead of UTC, tm_gmtoff is 7200: 12:00 UTC is moved back to 10:00 UTC,
  // which libzip then writes as local 12:00.
  return moment - local.tm_gmtoff;
}

std::string take_error(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

ZipWriter::ZipWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

std::expected<ZipWriter, std::string> ZipWriter::create(std::time_t modified) {
  auto state = std::make_unique<State>();
  state->modified = modified;
  zip_error_t error;
  zip_error_init(&error);
  state->buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!state->buffer) return std::unexpected(take_error(&error));
  // The opened archive owns one reference to the buffer and drops it in zip_close or zip_discard.
  // This extra reference keeps the bytes readable in finish until ~State frees it.
  zip_source_keep(state->buffer);
  state->zip = zip_open_from_source(state->buffer, ZIP_TRUNCATE, &error);
  if (!state->zip) return std::unexpected(take_error(&error));
  zip_error_fini(&error);
  return ZipWriter(std::move(state));
}

std::expected<void, std::string> ZipWriter::add(std::string_view name, std::string data) {
  State& s = *state_;
  if (!s.zip) return std::unexpected(std::string("archive already finished"));
  // Appending to a deque leaves its existing elements in place, so the pointers libzip holds stay
  // valid, even for short strings stored inside the string object.
  const std::string& kept = s.contents.emplace_back(std::move(data));
  zip_source_t* source = zip_source_buffer(s.zip, kept.data(), kept.size(), 0);
  if (!source) return std::unexpected(std::string(zip_strerror(s.zip)));
  std::string entry_name(name);
  zip_int64_t index = zip_file_add(s.zip, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes over the source only when zip_file_add succeeds; after a failure it must be
    // freed here.
    zip_source_free(source);
    return std::unexpected(std::string(zip_strerror(s.zip)));
  }
  auto at = static_cast<zip_uint64_t>(index);
  // The Unix mode sits in the upper 16 bits of the external attributes: 0100644 octal is 0x81A4,
  // giving 0x81A40000.
  if (zip_set_file_compression(s.zip, at, ZIP_CM_DEFLATE, 6) != 0 ||
      zip_file_set_mtime(s.zip, at, as_utc_fields(s.modified), 0) != 0 ||
      zip_file_set_external_attributes(s.zip, at, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16) != 0) {
    return std::unexpected(std::string(zip_strerror(s.zip)));
  }
  return {};
}

std::expected<std::string, std::string> ZipWriter::finish() {
  State& s = *state_;
  if (!s.zip) return std::unexpected(std::string("archive already finished"));
  if (zip_close(s.zip) != 0) return std::unexpected(std::string(zip_strerror(s.zip)));
  // A successful zip_close has freed the handle, so ~State must not discard it again; after a
  // failed close it is still set and gets discarded there.
  s.zip = nullptr;
  if (zip_source_open(s.buffer) != 0)
    return std::unexpected(std::string(zip_error_strerror(zip_source_error(s.buffer))));
  std::string bytes;
  char chunk[65536];
  while (true) {
    zip_int64_t n = zip_source_read(s.buffer, chunk, sizeof chunk);
    if (n < 0) {
      std::string text = zip_error_strerror(zip_source_error(s.buffer));
      zip_source_close(s.buffer);
      return std::unexpected(text);
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  zip_source_close(s.buffer);
  return bytes;
}

}  // namespace travik::packages
