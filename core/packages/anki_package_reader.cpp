#include "core/packages/anki_package_reader.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "core/packages/anki_collection_reader.h"
#include "core/packages/anki_media.h"
#include "core/packages/anki_schedule.h"
#include "core/packages/anki_sqlite.h"
#include "core/packages/bounded_read.h"
#include "core/packages/zip_reader.h"

namespace travik::packages {
namespace {

// A private directory (mkdtemp) for the collection copy, removed with its
// content when the parse ends, on every path.
class PrivateTempDir {
 public:
  static Result<PrivateTempDir> create() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) return fail(TravikError::internal(fmt::format("Temp file error: {}", error.message())));
    std::string pattern = (base / "travik-apkg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      return fail(TravikError::internal(fmt::format("Temp file error: {}", std::strerror(errno))));
    }
    return PrivateTempDir(pattern);
  }
  PrivateTempDir(PrivateTempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;
  ~PrivateTempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

Status write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return fail(TravikError::internal(fmt::format("Temp file error: {}", std::strerror(errno))));
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string text = n < 0 ? std::strerror(errno) : "failed to write whole buffer";
      close(fd);
      return fail(TravikError::internal(fmt::format("Temp write error: {}", text)));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  close(fd);
  return {};
}

void report(ImportProgressSink* progress, std::string message, std::uint32_t current, std::uint32_t total,
            std::uint8_t phase) {
  if (progress) progress->report({std::move(message), current, total, phase});
}

std::string utc_today() {
  auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return format_day(today.time_since_epoch().count()).value_or("1970-01-01");
}

Result<std::uint64_t> choose_collection_entry(const ZipArchive& zip, std::uint64_t count) {
  std::optional<std::pair<int, std::uint64_t>> best;
  for (std::uint64_t index = 0; index < count; ++index) {
    if (!zip.check_readable(index)) continue;  // encrypted, a link, or an unknown method
    auto entry = zip.entry(index);
    if (!entry) continue;
    auto rank = collection_entry_rank(entry->name);
    if (!rank) continue;
    if (*rank == 0) return index;
    if (!best || *rank < best->first) best = {*rank, index};
  }
  if (!best) return fail(TravikError::invalid_input("Invalid .apkg file: no Anki database found"));
  return best->second;
}

void derive_card_maps(const std::vector<AnkiCard>& cards, std::int64_t crt_days, const std::string& today,
                      ParsedApkg& parsed) {
  std::unordered_set<std::int64_t> settled;
  for (const auto& card : cards) {
    std::string key = card_key(card.nid, card.ord);
    if (!parsed.schedules.contains(key)) {
      parsed.schedules.emplace(key, build_schedule_data_with_today(card, crt_days, today));
    }
    parsed.card_flags[key] = card.flags;
    if (card.ord == 0) {
      if (settled.insert(card.nid).second) parsed.note_decks[card.nid] = card.did;
    } else if (!settled.contains(card.nid) && !parsed.note_decks.contains(card.nid)) {
      parsed.note_decks[card.nid] = card.did;
    }
    parsed.card_ids[key].push_back(card.id);
  }
}

}  // namespace

std::optional<int> collection_entry_rank(std::string_view name) {
  if (name == "collection.anki21b") return 0;
  if (name == "collection.anki21") return 1;
  if (name == "collection.anki2") return 2;
  if (name.size() >= 8 && name.ends_with(".anki21b")) return 3;
  if (name.ends_with(".anki21")) return 4;
  if (name.size() >= 6 && name.ends_with(".anki2")) return 5;
  return std::nullopt;
}

Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir, ImportProgressSink* progress) {
  int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) return fail(TravikError::internal(fmt::format("Failed to open file: {}", std::strerror(errno))));
  close(probe);
  auto zip = ZipArchive::open_file(path);
  if (!zip) return fail(TravikError::internal(fmt::format("Failed to open ZIP: {}", zip.error())));
  report(progress, "Opening archive", 0, 1, 0);

  std::uint64_t count = zip->entry_count();
  if (count > kMaxApkgEntries) {
    return fail(TravikError::invalid_input(
        fmt::format("Invalid .apkg file: too many archive entries ({}, max {})", count, kMaxApkgEntries)));
  }
  auto chosen = choose_collection_entry(*zip, count);
  if (!chosen) return fail(chosen.error());
  std::string name = zip->entry(*chosen).value().name;

  auto temp = PrivateTempDir::create();
  if (!temp) return fail(temp.error());
  auto bytes = read_bounded(*zip, *chosen, kMaxAnkiDatabaseBytes, "Anki database entry");
  if (!bytes) return fail(bytes.error());
  if (name.size() >= 8 && name.ends_with(".anki21b")) {
    auto decompressed = zstd_decompress_bounded(*bytes, kMaxAnkiDatabaseBytes, "decompressed anki21b database");
    if (!decompressed) return fail(decompressed.error());
    bytes = std::move(decompressed);
  }
  auto copy = temp->path() / "collection.db";
  if (auto written = write_new_file(copy, *bytes); !written) return fail(written.error());
  bytes->clear();
  bytes->shrink_to_fit();

  ParsedApkg parsed;
  {
    auto db = AnkiDb::open_untrusted(copy.string());
    if (!db) return fail(db.error());
    report(progress, "Database extracted", 1, 1, 0);
    parsed.collection = read_anki_collection(db->handle());
    auto notes = read_anki_notes(db->handle());
    if (!notes) return fail(notes.error());
    parsed.notes = std::move(*notes);
    auto n = static_cast<std::uint32_t>(parsed.notes.size());
    report(progress, fmt::format("Read {} notes", n), n, n, 1);
    auto cards = read_anki_cards(db->handle());
    if (!cards) return fail(cards.error());
    derive_card_maps(*cards, parsed.collection.crt_days, utc_today(), parsed);
    parsed.revlog = read_anki_revlog(db->handle());
  }
  auto media = extract_media(*zip, media_dir, parsed.result, progress);
  if (!media) return fail(media.error());
  parsed.media = std::move(*media);
  return parsed;
}

}  // namespace travik::packages
