// Writing a deck as an Anki package (.apkg): a legacy collection
// "collection.anki2" (schema version 11) and a "media" map in a ZIP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr std::int64_t kExportClozeTypeId = 1700000000000;
inline constexpr std::int64_t kExportBasicTypeId = 1700000000002;
inline constexpr std::int64_t kExportOcclusionTypeId = 1700000000003;
inline constexpr std::int64_t kExportModified = 1704067200;

// An Occlusion note ("Travik Occlusion") keeps the card's two occlusion
// documents in fields no template shows, for this program to read back, and
// shows other programs its picture with the asked region masked, and the
// answer: fields Occlusion, Answer Occlusion, Image, Mask, Answer.
enum class ApkgNoteKind { Basic, Cloze, Occlusion };

struct ApkgExportNote {
  std::string text;  // the first field: the front, the cloze text, or the front's occlusion document
  std::string back;  // the Back field, the cloze note's Back Extra, or the back's occlusion document
  std::string tags;  // names separated by commas and/or white space
  // The stored id the note's Anki ids derive from (see apkg_writer_ids.h);
  // distinct within one export.
  std::string stored_id;
  ApkgNoteKind kind = ApkgNoteKind::Basic;
  // An Occlusion note's Image, Mask and Answer fields (HTML); empty for the other kinds.
  std::vector<std::string> shown_fields;
};

struct ApkgMediaFile {
  std::string name;
  std::string data;
};

struct ApkgExport {
  std::string stored_deck_id;  // what the Anki deck id derives from
  std::string deck_name;
  std::string deck_description;
  std::vector<ApkgExportNote> notes;
  std::vector<ApkgMediaFile> media;
};

// Builds the package bytes; touches neither the store nor the disk. A
// Basic or Occlusion note makes one card; a Cloze note one card per cloze
// number of its text (see cloze_card_ords), all new and due in the note's
// list position, and one card of ordinal 0 when the text has no cloze. An
// Occlusion note sorts by its Answer. The ZIP entries are
// stamped with `modified` (seconds since the Unix epoch).
Result<std::string> write_apkg_bytes(const ApkgExport& export_model, std::int64_t modified);

// The four JSON documents of the collection's `col` row; `deck_id` is the
// Anki id of the one deck.
std::string apkg_conf_json(std::int64_t deck_id);
std::string apkg_models_json();
std::string apkg_decks_json(std::int64_t deck_id, const std::string& name, const std::string& description);
std::string apkg_dconf_json();

// Anki's tag column: " a b " from "a, b"; empty for blank input.
std::string apkg_tags(std::string_view tags);

// Gives unnumbered cloze deletions ({{Paris}}) Anki's first number
// ({{c1::Paris}}); numbered ones stay.
std::string number_clozes_for_anki(std::string_view text);

}  // namespace travik::packages
