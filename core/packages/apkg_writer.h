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
inline constexpr std::int64_t kExportDeckId = 1700000000001;
inline constexpr std::int64_t kExportModified = 1704067200;
inline constexpr std::int64_t kExportFirstNoteId = 1700000200000;
inline constexpr std::int64_t kExportCardIdOffset = 1000000;

enum class ApkgNoteKind { Basic, Cloze };

struct ApkgExportNote {
  std::string text;  // the first field: the front, or the cloze text
  std::string back;  // the Back field, or the cloze note's Back Extra
  std::string tags;  // names separated by commas and/or white space
  std::int64_t id = 0;
  ApkgNoteKind kind = ApkgNoteKind::Basic;
};

struct ApkgMediaFile {
  std::string name;
  std::string data;
};

struct ApkgExport {
  std::string deck_name;
  std::string deck_description;
  std::vector<ApkgExportNote> notes;
  std::vector<ApkgMediaFile> media;
};

// Builds the package bytes; touches neither the store nor the disk.
Result<std::string> write_apkg_bytes(const ApkgExport& export_model);

// The four JSON documents of the collection's `col` row.
std::string apkg_conf_json();
std::string apkg_models_json();
std::string apkg_decks_json(const std::string& name, const std::string& description);
std::string apkg_dconf_json();

// Anki's tag column: " a b " from "a, b"; empty for blank input.
std::string apkg_tags(std::string_view tags);

// Gives unnumbered cloze deletions ({{Paris}}) Anki's first number
// ({{c1::Paris}}); numbered ones stay.
std::string number_clozes_for_anki(std::string_view text);

}  // namespace travik::packages
