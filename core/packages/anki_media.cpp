/*
 * Reads the media list of an Anki package and copies the files it names into the media directory.
 * read_manifest works out how the list is encoded and reduces it to pairs of archive entry name
 * and listed name. extract_media walks those pairs, copies each file within one budget shared by
 * the whole run, and records it either in the name map or as left out. A single flush at the end
 * covers all the files, and a requested stop returns without it.
 */
#include "core/packages/anki_media.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/packages/bounded_read.h"
#include "core/packages/media_copy.h"
#include "core/packages/media_names.h"
#include "core/packages/media_use.h"
#include "core/packages/media_writer.h"
#include "core/packages/protobuf_reader.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

// The archive holds a media file under a short name such as "0", while notes refer to it by the
// listed name.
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
  // Depth 1 keys are those of the outermost object, one per listed file; keys nested deeper do not
  // count. Returning false makes the parser drop the element, so nothing past the bound is stored.
  auto counted = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1) ++listed;
    return listed <= max_entries;
  };
  auto json = parse_bounded_json(text, counted);
  // Has to be tested before the result is looked at: a list cut off by the callback could
  // otherwise pass for an unreadable one, which is only a warning.
  if (listed > max_entries) return {std::nullopt, true};
  if (!json || !json->is_object()) return {};
  std::vector<ManifestEntry> entries;
  for (const auto& [key, value] : json->items()) {
    // One value that is not a string makes the whole list unreadable, not just that entry.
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
    // Tested before an entry is added, so a list of exactly max_entries passes and the next one is
    // refused.
    if (entries.size() == max_entries) return {std::nullopt, true};
    std::string name;
    std::optional<std::uint64_t> legacy;
    ProtobufReader entry(field->bytes);
    while (auto member = entry.next()) {
      if (member->number == 1 && member->wire_type == 2) name = std::string(member->bytes);
      if (member->number == 4 && member->wire_type == 0) legacy = member->varint;
    }
    if (entry.failed() || !is_valid_utf8(name)) return {};
    // The size before the insertion is the entry's position: the third file is "2" in the archive,
    // or "7" if it carries the legacy number 7.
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
  // Keeps the two failures apart: a list that is too long becomes an error that ends the call, an
  // unreadable one becomes none, which extract_media reports as a warning.
  auto listed = [&](ManifestRead read, bool zstd_media) -> Result<std::optional<Manifest>> {
    if (read.too_many) return fail(too_many_media(archive));
    if (!read.entries) return std::nullopt;
    return Manifest{std::move(*read.entries), zstd_media};
  };
  // A zstd frame begins with the bytes 28 B5 2F FD, and B5 cannot follow 28 in UTF-8, so a
  // compressed list does not pass for plain JSON.
  if (is_valid_utf8(*bytes)) return listed(json_manifest(*bytes, max_entries), false);
  auto decompressed = zstd_decompress_bounded(*bytes, kMaxMediaManifestBytes, "media manifest");
  if (!decompressed) return std::nullopt;
  // Protobuf bytes can happen to be valid UTF-8 too, so a failed JSON read is not final and falls
  // through to protobuf. A JSON list, even a compressed one, means the media files themselves are
  // stored plain.
  if (is_valid_utf8(*decompressed)) {
    ManifestRead read = json_manifest(*decompressed, max_entries);
    if (read.entries || read.too_many) return listed(std::move(read), false);
  }
  return listed(protobuf_manifest(*decompressed, max_entries), true);
}

void report(ImportProgressSink* progress, std::size_t k, std::size_t total) {
  // Reports every tenth file, counted from the first: of 25 files, numbers 1, 11 and 21.
  if (!progress || k % 10 != 0) return;
  progress->report({fmt::format("Media {}/{}", k + 1, total), static_cast<std::uint32_t>(k + 1),
                    static_cast<std::uint32_t>(total), 3});
}

// The files were written without a flush each; one flush of the file
// system makes them all durable before the import goes on.
Result<ExtractedMedia> made_durable(const MediaDirectory& dir, ExtractedMedia media) {
  if (media.map.empty()) return media;
  if (auto synced = dir.sync(); !synced) return fail(synced.error());
  return media;
}

}  // namespace

Result<ExtractedMedia> extract_media(const ZipArchive& archive, const std::string& media_dir, ImportResult& result,
                                     ImportProgressSink* progress, MediaPlacement* placement, std::stop_token stop,
                                     std::uint64_t total_budget, const MediaUse* use) {
  ExtractedMedia media;
  auto read = read_manifest(archive);
  if (!read) return fail(read.error());
  auto& manifest = *read;
  if (!manifest) {
    result.errors.push_back("The package's media list is unreadable: no media were imported");
    return media;
  }
  // Returns before the directory is created, so a package without media leaves no empty folder
  // behind.
  if (manifest->entries.empty() || stop.stop_requested()) return media;
  // Takes the records when the caller passes no placement, so the code below needs no null checks.
  MediaPlacement unrecorded;
  MediaPlacement& placed = placement ? *placement : unrecorded;
  std::filesystem::path dir_path(media_dir);
  if (auto error = placed.create_directories(dir_path)) {
    return fail(TravikError::internal(fmt::format("Failed to create media dir: {}", error.message())));
  }
  auto dir = MediaDirectory::open(dir_path);
  if (!dir) return fail(TravikError::internal(fmt::format("Failed to create media dir: {}", dir.error().message())));

  const std::size_t total = manifest->entries.size();
  const MediaEncoding encoding = manifest->zstd_media ? MediaEncoding::MaybeZstd : MediaEncoding::Plain;
  MediaBudget budget(archive.byte_size(), kMaxMediaFileBytes, total_budget);
  std::size_t unused = 0;
  for (std::size_t k = 0; k < total; ++k) {
    if (stop.stop_requested()) return media;
    const auto& entry = manifest->entries[k];
    auto leave_out = [&](MediaLeftOut why) { media.left_out.push_back({entry.listed_name, why}); };
    // Tested before the archive lookup, so that an unused file missing from the archive is not
    // reported as left out.
    if (use && !use->uses(entry.listed_name)) {
      ++unused;
      report(progress, k, total);
      continue;
    }
    auto index = archive.find(entry.zip_name);
    if (!index) {
      leave_out(MediaLeftOut::NotInFile);
      report(progress, k, total);
      continue;
    }
    auto file_name = safe_media_name(entry.listed_name);
    if (!file_name) {
      std::fprintf(stderr, "skipping apkg media entry with unsafe filename: %s\n",
                   debug_quoted(entry.listed_name).c_str());
      leave_out(MediaLeftOut::UnusableName);
      continue;
    }
    // One file under the listed name's file name; a different file that
    // already has that name keeps it, and this one takes a numbered name.
    MediaCopy copy = copy_media_entry(archive, *index, *dir, *file_name, encoding, budget);
    // The only reason that ends the loop, as the budget is shared with every later file. The files
    // already copied are kept and flushed, and the call still succeeds.
    if (copy.left_out == MediaLeftOut::OverBudget) {
      std::string message = fmt::format(
          "apkg media extraction stopped: exceeded {} MiB total media budget after {} of {} files "
          "(possible decompression bomb)",
          budget.total() / 1048576, result.media_extracted, total);
      std::fprintf(stderr, "%s\n", message.c_str());
      result.errors.push_back(std::move(message));
      // Starts at k, not k + 1, because the current file was not stored either.
      for (std::size_t rest = k; rest < total; ++rest) {
        const auto& file = manifest->entries[rest];
        const bool held = archive.find(file.zip_name).has_value();
        media.left_out.push_back({file.listed_name, held ? MediaLeftOut::OverBudget : MediaLeftOut::NotInFile});
      }
      return made_durable(*dir, std::move(media));
    }
    if (copy.left_out) {
      leave_out(*copy.left_out);
    } else {
      // Only a file this call created is recorded. An identical one that was already there is not,
      // or undoing the import would delete it. The next line moves the stored name away, so this
      // has to come first.
      if (copy.created) placed.add_file(dir_path / copy.stored_name);
      media.map[entry.listed_name] = std::move(copy.stored_name);
      ++result.media_extracted;
    }
    report(progress, k, total);
  }
  if (unused > 0) std::fprintf(stderr, "apkg import: %zu media files no note uses were not copied\n", unused);
  return made_durable(*dir, std::move(media));
}

}  // namespace travik::packages
