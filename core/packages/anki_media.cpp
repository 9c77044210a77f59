#include "core/packages/anki_media.h"

#include <fmt/format.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/packages/anki_media_use.h"
#include "core/packages/bounded_read.h"
#include "core/packages/media_names.h"
#include "core/packages/media_writer.h"
#include "core/packages/protobuf_reader.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

struct ManifestEntry {
  std::string zip_name;
  std::string listed_name;
};

struct Manifest {
  std::vector<ManifestEntry> entries;
  bool zstd_media = false;  // the newest generation compresses every media file
};

// A media list naming more files than the package holds entries is refused
// as a whole; its entries are counted while it is read, and none past the
// bound is kept, so such a list costs no memory.
struct ManifestRead {
  std::optional<std::vector<ManifestEntry>> entries;  // none when unreadable
  bool too_many = false;
};

ManifestRead json_manifest(std::string_view text, std::uint64_t max_entries) {
  std::uint64_t listed = 0;
  auto counted = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1) ++listed;
    return listed <= max_entries;
  };
  auto json = parse_bounded_json(text, counted);
  if (listed > max_entries) return {std::nullopt, true};
  if (!json || !json->is_object()) return {};
  std::vector<ManifestEntry> entries;
  for (const auto& [key, value] : json->items()) {
    if (!value.is_string()) return {};
    entries.push_back({key, value.get<std::string>()});
  }
  return {std::move(entries)};
}

// MediaEntries { repeated MediaEntry entries = 1; }
// MediaEntry { string name = 1; uint32 size = 2; bytes sha1 = 3; optional uint32 legacy_zip_filename = 4; }
// A file's archive entry is named by its position, unless it carries a legacy name.
ManifestRead protobuf_manifest(std::string_view bytes, std::uint64_t max_entries) {
  std::vector<ManifestEntry> entries;
  ProtobufReader reader(bytes);
  while (auto field = reader.next()) {
    if (field->number != 1 || field->wire_type != 2) continue;
    if (entries.size() == max_entries) return {std::nullopt, true};
    std::string name;
    std::optional<std::uint64_t> legacy;
    ProtobufReader entry(field->bytes);
    while (auto member = entry.next()) {
      if (member->number == 1 && member->wire_type == 2) name = std::string(member->bytes);
      if (member->number == 4 && member->wire_type == 0) legacy = member->varint;
    }
    if (entry.failed() || !is_valid_utf8(name)) return {};
    entries.push_back({std::to_string(legacy.value_or(entries.size())), std::move(name)});
  }
  if (reader.failed()) return {};
  return {std::move(entries)};
}

TravikError too_many_media(const ZipArchive& archive) {
  return TravikError::invalid_input(
      fmt::format("Invalid .apkg file: the media list names more files than the package holds ({} entries)",
                  archive.entry_count()));
}

// The media list; none when it is unreadable, an error when it is refused.
Result<std::optional<Manifest>> read_manifest(const ZipArchive& archive) {
  auto index = archive.find("media");
  if (!index) return Manifest{};  // a package without media
  if (!archive.check_readable(*index)) return std::nullopt;
  auto bytes = read_bounded(archive, *index, kMaxMediaManifestBytes, "media manifest");
  if (!bytes) return std::nullopt;
  const std::uint64_t max_entries = archive.entry_count();
  auto listed = [&](ManifestRead read, bool zstd_media) -> Result<std::optional<Manifest>> {
    if (read.too_many) return fail(too_many_media(archive));
    if (!read.entries) return std::nullopt;
    return Manifest{std::move(*read.entries), zstd_media};
  };
  if (is_valid_utf8(*bytes)) return listed(json_manifest(*bytes, max_entries), false);
  auto decompressed = zstd_decompress_bounded(*bytes, kMaxMediaManifestBytes, "media manifest");
  if (!decompressed) return std::nullopt;
  if (is_valid_utf8(*decompressed)) {
    ManifestRead read = json_manifest(*decompressed, max_entries);
    if (read.entries || read.too_many) return listed(std::move(read), false);
  }
  return listed(protobuf_manifest(*decompressed, max_entries), true);
}

// Passes bytes on, decoding them first when they form a zstd frame.
class MediaContent {
 public:
  MediaContent(bool maybe_zstd, std::function<bool(std::string_view)> out)
      : maybe_zstd_(maybe_zstd), out_(std::move(out)) {}

  bool feed(std::string_view chunk) {
    if (!decided_) {
      head_.append(chunk);
      if (head_.size() < 4) return true;
      return decide_and_feed();
    }
    return pass(chunk);
  }

  // Call at the end of the entry; false on a fault (`fault()` says which).
  bool finish() {
    if (!decided_ && !decide_and_feed()) return false;
    if (zstd_ && last_ != 0) {
      fault_ = "incomplete zstd frame";
      return false;
    }
    return true;
  }
  const std::string& fault() const { return fault_; }

 private:
  bool decide_and_feed() {
    decided_ = true;
    static constexpr char kMagic[] = {'\x28', '\xB5', '\x2F', '\xFD'};
    zstd_ = maybe_zstd_ && head_.size() >= 4 && std::equal(kMagic, kMagic + 4, head_.begin());
    if (zstd_) stream_.reset(ZSTD_createDStream());
    std::string head = std::move(head_);
    return pass(head);
  }

  bool pass(std::string_view chunk) {
    if (!zstd_) return out_(chunk);
    ZSTD_inBuffer input{chunk.data(), chunk.size(), 0};
    bool full = false;
    while (input.pos < input.size || full) {
      ZSTD_outBuffer output{buffer_.data(), buffer_.size(), 0};
      last_ = ZSTD_decompressStream(stream_.get(), &output, &input);
      if (ZSTD_isError(last_)) {
        fault_ = ZSTD_getErrorName(last_);
        return false;
      }
      if (!out_({buffer_.data(), output.pos})) return false;
      full = output.pos == output.size;
    }
    return true;
  }

  bool maybe_zstd_;
  std::function<bool(std::string_view)> out_;
  bool decided_ = false;
  bool zstd_ = false;
  std::string head_;
  std::size_t last_ = 1;
  std::string fault_;
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream_{nullptr, ZSTD_freeDStream};
  std::vector<char> buffer_ = std::vector<char>(65536);
};

std::uint64_t declared_size(const ZipArchive& archive, std::uint64_t index) {
  auto entry = archive.entry(index);
  return entry ? entry->declared_size : 0;
}

enum class EntryOutcome { Written, Skipped, BudgetExceeded };

struct WrittenEntry {
  EntryOutcome outcome = EntryOutcome::Skipped;
  std::string stored_name;
  bool created = false;  // false when a file with the same name and bytes was already there
};

WrittenEntry write_entry(const ZipArchive& archive, std::uint64_t index, bool maybe_zstd, const MediaDirectory& dir,
                         const std::string& stored_name, std::uint64_t& spent, std::uint64_t budget) {
  auto writer = dir.start_file();
  if (!writer) return {};
  // An entry that produces more than it declares is damaged or forged.
  const std::uint64_t file_limit =
      maybe_zstd ? kMaxMediaFileBytes : std::min(kMaxMediaFileBytes, declared_size(archive, index));
  std::uint64_t size = 0;
  bool too_large = false, over_budget = false, write_failed = false;
  MediaContent content(maybe_zstd, [&](std::string_view bytes) {
    if (bytes.size() > file_limit - size) {
      too_large = true;
      return false;
    }
    if (bytes.size() > budget - spent) {
      over_budget = true;
      return false;
    }
    size += bytes.size();
    spent += bytes.size();
    if (!writer->write(bytes)) {
      write_failed = true;
      return false;
    }
    return true;
  });
  auto read = archive.read(index, [&](std::string_view chunk) { return content.feed(chunk); });
  if (over_budget) return {EntryOutcome::BudgetExceeded, {}};
  if (too_large || write_failed || !read || !*read || !content.finish()) {
    spent -= size;  // nothing of this file stays
    return {};
  }
  auto placed = writer->commit(stored_name);
  if (!placed) {
    spent -= size;
    return {};
  }
  return {EntryOutcome::Written, *placed, writer->created()};
}

// The bytes the media of `archive` may take together.
std::uint64_t media_budget(const ZipArchive& archive, std::uint64_t total_budget) {
  const std::uint64_t package = archive.byte_size();
  if (package > total_budget / kMaxMediaExpansion) return total_budget;
  return package * kMaxMediaExpansion;
}

// What the size the archive declares for an entry decides before a byte of
// it is written: too large for one file, or past what the budget has left.
// A compressed media file (the newest generation's) declares only its
// compressed size, which bounds nothing of what it decodes to; its bytes
// are counted as they are written.
std::optional<WrittenEntry> declared_outcome(const ZipArchive& archive, std::uint64_t index, bool maybe_zstd,
                                             std::uint64_t spent, std::uint64_t budget) {
  if (maybe_zstd) return std::nullopt;
  const std::uint64_t declared = declared_size(archive, index);
  if (declared > kMaxMediaFileBytes) return WrittenEntry{};
  if (declared > budget - spent) return WrittenEntry{EntryOutcome::BudgetExceeded, {}};
  return std::nullopt;
}

void report(ImportProgressSink* progress, std::size_t k, std::size_t total) {
  if (!progress || k % 10 != 0) return;
  progress->report({fmt::format("Media {}/{}", k + 1, total), static_cast<std::uint32_t>(k + 1),
                    static_cast<std::uint32_t>(total), 3});
}

// A listed file that is not in the media directory afterwards is named in
// the result, so that the learner knows which pictures and sounds are missing.
void report_skipped(ImportResult& result, const std::string& listed_name) {
  result.warnings.emplace_back(import_warning::MediaReferenceUnresolved{"", listed_name});
}

// The files were written without a flush each; one flush of the file
// system makes them all durable before the import goes on.
Result<MediaNameMap> made_durable(const MediaDirectory& dir, MediaNameMap map) {
  if (map.empty()) return map;
  if (auto synced = dir.sync(); !synced) return fail(synced.error());
  return map;
}

}  // namespace

Result<MediaNameMap> extract_media(const ZipArchive& archive, const std::string& media_dir, ImportResult& result,
                                   ImportProgressSink* progress, MediaPlacement* placement, std::stop_token stop,
                                   std::uint64_t total_budget, const AnkiMediaUse* use) {
  MediaNameMap map;
  auto read = read_manifest(archive);
  if (!read) return fail(read.error());
  auto& manifest = *read;
  if (!manifest) {
    result.errors.push_back("The package's media list is unreadable: no media were imported");
    return map;
  }
  if (manifest->entries.empty() || stop.stop_requested()) return map;
  MediaPlacement unrecorded;
  MediaPlacement& placed = placement ? *placement : unrecorded;
  std::filesystem::path dir_path(media_dir);
  if (auto error = placed.create_directories(dir_path)) {
    return fail(TravikError::internal(fmt::format("Failed to create media dir: {}", error.message())));
  }
  auto dir = MediaDirectory::open(dir_path);
  if (!dir) return fail(TravikError::internal(fmt::format("Failed to create media dir: {}", dir.error().message())));

  const std::size_t total = manifest->entries.size();
  const std::uint64_t budget = media_budget(archive, total_budget);
  std::uint64_t spent = 0;
  std::size_t unused = 0;
  for (std::size_t k = 0; k < total; ++k) {
    if (stop.stop_requested()) return map;
    const auto& entry = manifest->entries[k];
    if (use && !use->uses(entry.listed_name)) {
      ++unused;
      report(progress, k, total);
      continue;
    }
    auto index = archive.find(entry.zip_name);
    if (!index || !archive.check_readable(*index)) {
      report_skipped(result, entry.listed_name);
      report(progress, k, total);
      continue;
    }
    auto file_name = safe_media_name(entry.listed_name);
    if (!file_name) {
      std::fprintf(stderr, "skipping apkg media entry with unsafe filename: %s\n",
                   debug_quoted(entry.listed_name).c_str());
      report_skipped(result, entry.listed_name);
      continue;
    }
    // One file under the listed name's file name; a different file that
    // already has that name keeps it, and this one takes a numbered name.
    auto written = declared_outcome(archive, *index, manifest->zstd_media, spent, budget);
    if (!written) written = write_entry(archive, *index, manifest->zstd_media, *dir, *file_name, spent, budget);
    if (written->outcome == EntryOutcome::BudgetExceeded) {
      std::string message = fmt::format(
          "apkg media extraction stopped: exceeded {} MiB total media budget after {} of {} files "
          "(possible decompression bomb)",
          budget / 1048576, result.media_extracted, total);
      std::fprintf(stderr, "%s\n", message.c_str());
      result.errors.push_back(std::move(message));
      for (std::size_t rest = k; rest < total; ++rest) report_skipped(result, manifest->entries[rest].listed_name);
      return made_durable(*dir, std::move(map));
    }
    if (written->outcome == EntryOutcome::Skipped) report_skipped(result, entry.listed_name);
    if (written->outcome == EntryOutcome::Written) {
      if (written->created) placed.add_file(dir_path / written->stored_name);
      map[entry.listed_name] = written->stored_name;
      ++result.media_extracted;
    }
    report(progress, k, total);
  }
  if (unused > 0) std::fprintf(stderr, "apkg import: %zu media files no note uses were not copied\n", unused);
  return made_durable(*dir, std::move(map));
}

}  // namespace travik::packages
