// The records of the import, export and sharing operations.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/packages/deck_names.h"
#include "core/packages/import_records.h"

namespace travik::facade {

// The longest deck, tag or note-type name kept, in characters: longer names
// from outside are cut to it, and create_deck and update_deck refuse them.
inline constexpr std::size_t kMaxNameCharacters = packages::kMaxImportedNameChars;

namespace ffi_import_warning {
struct HtmlNormalized {
  std::string card_id;
  std::string original_field;
  std::string reason;
  std::string card_front;  // the start of the card's front as stored; empty when it got none
  bool operator==(const HtmlNormalized&) const = default;
};
struct UnknownNoteType {
  int64_t mid = 0;
  bool fallback_used = false;
  bool operator==(const UnknownNoteType&) const = default;
};
// A media file imported cards name that did not reach the media folder.
struct MediaReferenceUnresolved {
  std::string card_id;  // the first card that names it
  std::string media_name;
  packages::MediaLeftOut reason = packages::MediaLeftOut::NotInFile;
  std::vector<std::string> card_ids;     // every card that names it, the first included
  std::vector<std::string> card_fronts;  // the starts of the first few of their fronts; empty for no text
  bool operator==(const MediaReferenceUnresolved&) const = default;
};
struct InvalidRevlogTimestamp {
  int64_t revlog_id = 0;
  int32_t parsed_year = 0;
  bool operator==(const InvalidRevlogTimestamp&) const = default;
};
struct ImageOcclusionFieldUnknown {
  std::string card_id;
  std::string field_name;
  std::string card_front;  // as in HtmlNormalized
  bool operator==(const ImageOcclusionFieldUnknown&) const = default;
};
// A name longer than the store keeps was cut.
struct NameCut {
  std::string what;        // "deck name", "tag name" or "note type name"
  std::string kept_start;  // the first characters of the name as kept, a few dozen at most
  bool operator==(const NameCut&) const = default;
};
}  // namespace ffi_import_warning

// One fidelity note of an import; the cases in this order.
using FfiImportWarning =
    std::variant<ffi_import_warning::HtmlNormalized, ffi_import_warning::UnknownNoteType,
                 ffi_import_warning::MediaReferenceUnresolved, ffi_import_warning::InvalidRevlogTimestamp,
                 ffi_import_warning::ImageOcclusionFieldUnknown, ffi_import_warning::NameCut>;

// A deck an import created and the number of cards it received.
struct FfiImportedDeck {
  std::string deck_id;
  std::string name;
  int32_t card_count = 0;
  bool operator==(const FfiImportedDeck&) const = default;
};

struct FfiImportResult {
  int32_t decks_imported = 0;
  int32_t cards_imported = 0;
  int32_t cards_failed = 0;
  int32_t source_cards = 0;  // the package's cards behind the imported ones (several per note)
  int32_t media_extracted = 0;
  int32_t reviews_imported = 0;
  int32_t reviews_skipped = 0;
  int32_t tags_imported = 0;
  std::vector<std::string> errors;
  std::vector<FfiImportWarning> warnings;
  int32_t note_types_preserved = 0;
  std::vector<FfiImportedDeck> decks;  // by name
  // Created decks the user already had one of by name (top of each chain).
  std::vector<std::string> repeated_deck_names;

  bool operator==(const FfiImportResult&) const = default;
};

struct FfiShareResult {
  std::string share_code;
  bool fits_in_qr = false;

  bool operator==(const FfiShareResult&) const = default;
};

// A deck as a .travik archive.
struct FfiShareExportResult {
  std::string file_bytes;
  int32_t card_count = 0;  // the cards the file holds, the subdecks' included

  bool operator==(const FfiShareExportResult&) const = default;
};

struct FfiShareImportResult {
  std::string deck_id;
  std::string deck_name;
  int32_t card_count = 0;
  // The deck and tag names that were cut; for an archive also the media
  // files its cards name that did not arrive (MediaReferenceUnresolved).
  std::vector<FfiImportWarning> warnings;

  bool operator==(const FfiShareImportResult&) const = default;
};

// Field by field; decks_imported is the number of decks the import created.
FfiImportResult to_ffi(const packages::ImportResult& result);
std::vector<FfiImportWarning> to_ffi(const std::vector<packages::ImportWarning>& warnings);

}  // namespace travik::facade
