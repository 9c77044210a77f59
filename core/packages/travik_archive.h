// The .travik deck archive: a ZIP holding "deck.json" and "media/" entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/packages/import_records.h"
#include "core/packages/share_payload.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Longer media names are skipped (with a line on standard error): file
// names hold at most 255 bytes, and a clash appends "-<n>".
inline constexpr std::size_t kMaxTravikMediaNameBytes = 240;
inline constexpr std::uint64_t kMaxTravikArchiveBytes = 268435456;
inline constexpr std::uint64_t kMaxTravikEntries = 20000;
inline constexpr std::uint64_t kMaxTravikEntryBytes = 67108864;
inline constexpr std::uint64_t kMaxTravikMediaEntries = 10000;
// All entries together, decompressed, as import_travik_file returns them in
// memory; the media an import writes have the budget of every deck file
// instead (media_budget.h).
inline constexpr std::uint64_t kMaxTravikDecompressedBytes = 536870912;

// The content of deck.json; field order is the JSON key order.
struct TravikExport {
  std::string version;
  std::string deck_name;
  std::string deck_description;
  std::vector<ShareCard> cards;
  std::vector<std::string> media_files;

  bool operator==(const TravikExport&) const = default;
};

struct TravikMediaFile {
  std::string name;  // a safe media file name
  std::string bytes;
};

struct TravikImport {
  TravikExport deck;
  std::vector<TravikMediaFile> media;  // in archive order
};

// Builds the archive: deck.json (pretty JSON), then "media/<safe name>" for
// every listed file that exists in `media_dir`. Every entry is stamped with
// `modified` (seconds since the Unix epoch).
Result<std::string> export_travik_file(const TravikExport& deck, const std::filesystem::path& media_dir,
                                       std::int64_t modified);

// Checks and unpacks archive bytes; nothing is written anywhere.
Result<TravikImport> import_travik_file(std::string_view bytes);

// A media file of an archive as placed in the media directory.
struct PlacedMediaFile {
  std::string name;         // its safe name in the archive
  std::string stored_name;  // its name in the media directory (differs when another file had the name)
  bool created = true;      // false when an existing file with the same bytes was used
};

struct TravikDiskImport {
  TravikExport deck;
  std::vector<PlacedMediaFile> media;  // in archive order
  std::vector<LeftOutFile> left_out;   // media entries whose names no file can have
};

// Like import_travik_file, with the same checks and texts, but streams the
// media entries the cards name (MediaUse) into `media_dir` (which must
// exist) without keeping them in memory: never through a link, never over a
// different existing file; an entry no card names is not written. Before a
// byte is written, deck.json and every such file are held to the per-entry
// limit by the sizes they declare, the media entries are counted, and the
// files' declared sizes together to the MediaBudget of the archive's size;
// while they are written, each file to what it declared and all to that
// budget. Breaking a bound refuses the whole archive (InvalidInput: "{}
// exceeds the maximum allowed size of {} bytes", "{} holds more than its
// .travik entry declares (possible decompression bomb)", ".travik archive's
// media files need more than {} bytes, the most an archive of its size may
// hold (possible decompression bomb)"). The files are flushed to disk
// before it returns. On a failure the files it created are removed again:
// nothing of the archive stays.
Result<TravikDiskImport> import_travik_file_to(std::string_view bytes, const std::filesystem::path& media_dir);

// Removes the files an import created, for when what follows it fails.
void remove_placed_media(const std::vector<PlacedMediaFile>& media, const std::filesystem::path& media_dir);

// The files that arrived under another name than the archive's: the
// archive's name to the stored one (for travik::rename_media_references).
std::map<std::string, std::string> renamed_media(const std::vector<PlacedMediaFile>& media);

// The pretty JSON text of deck.json.
std::string travik_export_json(const TravikExport& deck);

}  // namespace travik::packages
