#include "core/packages/travik_archive.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "core/packages/deck_json_reader.h"
#include "core/packages/media_budget.h"
#include "core/packages/media_copy.h"
#include "core/packages/media_use.h"
#include "core/packages/json_text.h"
#include "core/packages/media_writer.h"
#include "core/packages/regex_passes.h"
#include "core/packages/media_names.h"
#include "core/packages/utf8_text.h"
#include "core/packages/zip_reader.h"
#include "core/packages/zip_writer.h"

namespace travik::packages {
namespace {

TravikError entry_too_large(std::string_view name) {
  return TravikError::invalid_input(
      fmt::format("{} exceeds the maximum allowed size of {} bytes", name, kMaxTravikEntryBytes));
}

// Counts what every entry of one archive produces against the total budget.
class DecompressionBudget {
 public:
  bool take(std::size_t bytes) {
    if (bytes > kMaxTravikDecompressedBytes - used_) return false;
    used_ += bytes;
    return true;
  }

 private:
  std::uint64_t used_ = 0;
};

TravikError budget_exceeded() {
  return TravikError::invalid_input(fmt::format(
      ".travik archive exceeds the maximum allowed decompressed size of {} bytes", kMaxTravikDecompressedBytes));
}

TravikError larger_than_declared(std::string_view name) {
  return TravikError::invalid_input(
      fmt::format("{} holds more than its .travik entry declares (possible decompression bomb)", name));
}

// Reads one entry, keeping at most kMaxTravikEntryBytes, or `declared`
// bytes when given (what the entry says it holds).
Result<std::string> read_entry_limited(const ZipArchive& zip, std::uint64_t index, std::string_view name,
                                       DecompressionBudget& budget,
                                       std::optional<std::uint64_t> declared = std::nullopt) {
  const std::uint64_t limit = declared.value_or(kMaxTravikEntryBytes);
  std::string bytes;
  bool too_large = false, over_budget = false;
  auto read = zip.read(index, [&](std::string_view chunk) {
    if (chunk.size() > limit - bytes.size()) {
      too_large = true;
      return false;
    }
    if (!budget.take(chunk.size())) {
      over_budget = true;
      return false;
    }
    bytes.append(chunk);
    return true;
  });
  if (too_large) return fail(declared ? larger_than_declared(name) : entry_too_large(name));
  if (over_budget) return fail(budget_exceeded());
  if (!read) return fail(TravikError::internal(fmt::format("Failed to read {}: {}", name, read.error())));
  return bytes;
}

Result<std::string> read_media_file(const std::filesystem::path& path, const std::string& name) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return fail(TravikError::internal(fmt::format("Failed to open media file {}: {}", name, std::strerror(errno))));
  std::string bytes;
  char buffer[65536];
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string text = std::strerror(errno);
      close(fd);
      return fail(TravikError::internal(fmt::format("Failed to read {}: {}", name, text)));
    }
    if (n == 0) break;
    if (static_cast<std::uint64_t>(n) > kMaxTravikEntryBytes - bytes.size()) {
      close(fd);
      return fail(entry_too_large(name));
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

}  // namespace

std::string travik_export_json(const TravikExport& deck) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["version"] = deck.version;
  json["deck_name"] = deck.deck_name;
  json["deck_description"] = deck.deck_description;
  json["cards"] = nlohmann::ordered_json::array();
  for (const auto& card : deck.cards) json["cards"].push_back(share_card_json(card));
  json["media_files"] = deck.media_files;
  return write_json(json, true);
}

Result<std::string> export_travik_file(const TravikExport& deck, const std::filesystem::path& media_dir,
                                       std::int64_t modified) {
  for (const auto& card : deck.cards) {
    // A number the reader refuses would make an archive that cannot come back.
    if (auto field = first_non_finite_field(card); !field.empty()) {
      return fail(TravikError::serialization(
          fmt::format("Failed to serialize deck export: field `{}` is not a finite number", field)));
    }
  }
  std::string json = travik_export_json(deck);
  auto writer = ZipWriter::create(static_cast<std::time_t>(modified));
  if (!writer) return fail(TravikError::internal(fmt::format("Failed to create deck.json in ZIP: {}", writer.error())));
  if (auto added = writer->add("deck.json", std::move(json)); !added) {
    return fail(TravikError::internal(fmt::format("Failed to create deck.json in ZIP: {}", added.error())));
  }
  std::set<std::string> packed;
  for (const auto& listed : deck.media_files) {
    auto name = safe_media_name(listed);
    if (!name) continue;
    // Cards may name one file two ways ("/media/a.png" and "a.png"): it is
    // packed once.
    if (!packed.insert(*name).second) continue;
    std::filesystem::path path = media_dir / *name;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
    auto bytes = read_media_file(path, *name);
    if (!bytes) return fail(bytes.error());
    std::string entry = "media/" + *name;
    if (auto added = writer->add(entry, std::move(*bytes)); !added) {
      return fail(TravikError::internal(fmt::format("Failed to create {} in ZIP: {}", entry, added.error())));
    }
  }
  auto bytes = writer->finish();
  if (!bytes) return fail(TravikError::internal(fmt::format("Failed to finalize ZIP: {}", bytes.error())));
  return std::move(*bytes);
}

namespace {

struct OpenedArchive {
  ZipArchive zip;
  TravikExport deck;
};

// deck.json is refused by the size its entry declares before it is read,
// and read no further than that.
Result<std::string> read_deck_entry(const ZipArchive& zip, std::uint64_t index, DecompressionBudget& budget) {
  auto entry = zip.entry(index);
  if (!entry)
    return fail(TravikError::invalid_input(fmt::format("Missing deck.json in .travik file: {}", entry.error())));
  if (entry->declared_size > kMaxTravikEntryBytes) return fail(entry_too_large("deck.json"));
  return read_entry_limited(zip, index, "deck.json", budget, entry->declared_size);
}

Result<OpenedArchive> open_archive(std::string_view bytes, DecompressionBudget& budget) {
  if (bytes.size() > kMaxTravikArchiveBytes) {
    return fail(TravikError::invalid_input(
        fmt::format(".travik archive exceeds the maximum allowed size of {} bytes", kMaxTravikArchiveBytes)));
  }
  auto zip = ZipArchive::open_bytes(bytes);
  if (!zip) return fail(TravikError::invalid_input(fmt::format("Invalid .travik ZIP file: {}", zip.error())));
  if (zip->entry_count() > kMaxTravikEntries) {
    return fail(
        TravikError::invalid_input(fmt::format(".travik archive has too many entries (max {})", kMaxTravikEntries)));
  }
  if (auto disjoint = zip->check_entries_disjoint(); !disjoint) {
    return fail(TravikError::invalid_input(fmt::format("Invalid .travik ZIP file: {}", disjoint.error())));
  }
  auto deck_index = zip->find("deck.json");
  if (!deck_index) return fail(TravikError::invalid_input("Missing deck.json in .travik file: No such file"));
  if (auto readable = zip->check_readable(*deck_index); !readable) {
    return fail(TravikError::invalid_input(fmt::format("Missing deck.json in .travik file: {}", readable.error())));
  }
  auto deck_json = read_deck_entry(*zip, *deck_index, budget);
  if (!deck_json) return fail(deck_json.error());
  auto deck = read_deck_json(*deck_json);
  if (!deck) return fail(TravikError::serialization(fmt::format("Failed to deserialize deck.json: {}", deck.error())));
  return OpenedArchive{std::move(*zip), std::move(*deck)};
}

struct MediaEntry {
  std::uint64_t index;
  std::string name;  // its safe media name
};

// The media entries in archive order with their safe names, after the
// checks every entry gets, and counted before any is read. An entry whose
// name no file can have is in `long_names`.
Result<std::vector<MediaEntry>> list_media_entries(const ZipArchive& zip, std::vector<LeftOutFile>& long_names) {
  std::vector<MediaEntry> media;
  for (std::uint64_t index = 0; index < zip.entry_count(); ++index) {
    auto entry = zip.entry(index);
    if (!entry) return fail(TravikError::internal(fmt::format("Failed to read ZIP entry: {}", entry.error())));
    if (auto readable = zip.check_readable(index); !readable) {
      return fail(TravikError::internal(fmt::format("Failed to read ZIP entry: {}", readable.error())));
    }
    const std::string& name = entry->name;
    if (name.size() <= 6 || !name.starts_with("media/")) continue;
    auto safe = safe_media_name(std::string_view(name).substr(6));
    if (!safe) continue;
    if (safe->size() > kMaxTravikMediaNameBytes) {
      // The file system could not hold it (with room left for a number that
      // keeps it apart from another file): the rest of the deck still can.
      std::fprintf(stderr, "skipping .travik media entry with a name longer than %zu bytes: %s\n",
                   kMaxTravikMediaNameBytes, debug_quoted(*safe).c_str());
      long_names.push_back({std::move(*safe), MediaLeftOut::UnusableName});
      continue;
    }
    if (media.size() >= kMaxTravikMediaEntries) {
      return fail(TravikError::invalid_input(
          fmt::format(".travik archive has too many media entries (max {})", kMaxTravikMediaEntries)));
    }
    media.push_back({index, std::move(*safe)});
  }
  return media;
}

TravikError media_over_budget(const MediaBudget& budget) {
  return TravikError::invalid_input(
      fmt::format(".travik archive's media files need more than {} bytes, the most an archive of its size may hold "
                  "(possible decompression bomb)",
                  budget.total()));
}

// Before a byte is written: every file the cards name within the per-file
// limit by its declared size, and all of them within the budget.
Status check_declared_media(const ZipArchive& zip, const std::vector<MediaEntry>& used, const MediaBudget& budget) {
  std::uint64_t declared = 0;
  for (const MediaEntry& file : used) {
    const std::uint64_t size = zip.entry(file.index)->declared_size;
    if (size > budget.per_file()) return fail(entry_too_large(file.name));
    declared = std::min(budget.total() + 1, declared + size);  // both at most a few GiB
  }
  if (declared > budget.total()) return fail(media_over_budget(budget));
  return {};
}

// Why a media file stops the whole import: a .travik file from this program
// never breaks these bounds, so one that does is damaged or forged.
TravikError refused_media(const MediaCopy& copy, const std::string& name, const MediaBudget& budget) {
  switch (*copy.left_out) {
    case MediaLeftOut::TooLarge: return entry_too_large(name);
    case MediaLeftOut::LargerThanDeclared: return larger_than_declared(name);
    case MediaLeftOut::OverBudget: return media_over_budget(budget);
    case MediaLeftOut::NotSaved:
      return TravikError::internal(fmt::format("Failed to write media file {}: {}", name, copy.fault));
    default: return TravikError::internal(fmt::format("Failed to read {}: {}", name, copy.fault));
  }
}

void remove_created(const std::vector<PlacedMediaFile>& media, const MediaDirectory& dir) {
  for (const auto& file : media) {
    if (file.created) dir.remove(file.stored_name);
  }
}

// Streams the files the cards name into the media directory, each held to
// what it declares and all to the budget of the archive's size.
Status place_media(const ZipArchive& zip, std::uint64_t archive_bytes, const std::vector<MediaEntry>& used,
                   const MediaDirectory& dir, std::vector<PlacedMediaFile>& placed) {
  MediaBudget budget(archive_bytes, kMaxTravikEntryBytes);
  if (auto checked = check_declared_media(zip, used, budget); !checked) return checked;
  for (const MediaEntry& file : used) {
    MediaCopy copy = copy_media_entry(zip, file.index, dir, file.name, MediaEncoding::Plain, budget);
    if (copy.left_out) return fail(refused_media(copy, file.name, budget));
    placed.push_back({file.name, std::move(copy.stored_name), copy.created});
  }
  // Written without a flush each: one flush makes them all durable.
  if (placed.empty()) return {};
  if (auto synced = dir.sync(); !synced) {
    return fail(TravikError::internal(fmt::format("Failed to write media files: {}", synced.error().message())));
  }
  return {};
}

// The entries a card of `deck` names; a file no card names is not written.
std::vector<MediaEntry> used_media(std::vector<MediaEntry> media, const TravikExport& deck) {
  if (media.empty()) return media;
  const MediaUse use = MediaUse::of_cards(deck.cards);
  std::erase_if(media, [&](const MediaEntry& file) { return !use.uses(file.name); });
  return media;
}

}  // namespace

Result<TravikImport> import_travik_file(std::string_view bytes) {
  DecompressionBudget budget;
  auto opened = open_archive(bytes, budget);
  if (!opened) return fail(opened.error());
  std::vector<LeftOutFile> long_names;
  auto media = list_media_entries(opened->zip, long_names);
  if (!media) return fail(media.error());
  TravikImport result{std::move(opened->deck), {}};
  for (MediaEntry& file : *media) {
    auto content = read_entry_limited(opened->zip, file.index, file.name, budget);
    if (!content) return fail(content.error());
    result.media.push_back({std::move(file.name), std::move(*content)});
  }
  return result;
}

Result<TravikDiskImport> import_travik_file_to(std::string_view bytes, const std::filesystem::path& media_dir) {
  DecompressionBudget budget;
  auto opened = open_archive(bytes, budget);
  if (!opened) return fail(opened.error());
  TravikDiskImport result{std::move(opened->deck), {}, {}};
  auto media = list_media_entries(opened->zip, result.left_out);
  if (!media) return fail(media.error());
  const std::vector<MediaEntry> used = used_media(std::move(*media), result.deck);
  if (used.empty()) return result;
  auto dir = MediaDirectory::open(media_dir);
  if (!dir)
    return fail(TravikError::internal(fmt::format("Failed to create media directory: {}", dir.error().message())));
  if (auto placed = place_media(opened->zip, bytes.size(), used, *dir, result.media); !placed) {
    remove_created(result.media, *dir);
    return fail(placed.error());
  }
  return result;
}

void remove_placed_media(const std::vector<PlacedMediaFile>& media, const std::filesystem::path& media_dir) {
  if (auto dir = MediaDirectory::open(media_dir)) remove_created(media, *dir);
}

std::map<std::string, std::string> renamed_media(const std::vector<PlacedMediaFile>& media) {
  std::map<std::string, std::string> renames;
  for (const PlacedMediaFile& file : media) {
    if (file.stored_name != file.name) renames[file.name] = file.stored_name;
  }
  return renames;
}

}  // namespace travik::packages
