// The one card an Anki note becomes: its kind, its front and back made from
// the cleaned field values, and which of the note's Anki cards it stands for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/media_name_map.h"
#include "core/packages/occlusion_json.h"
#include "core/store/types/error.h"

namespace travik::packages {

enum class NoteKind { Basic, Cloze, OwnOcclusion };

// Field name -> cleaned value; iterates in byte order of the names.
using FieldMap = std::map<std::string, std::string>;

struct CardContent {
  std::string front;
  std::string back;
  std::string card_type;                    // "basic", "cloze" or "image_occlusion"
  std::vector<std::int32_t> cloze_numbers;  // of raw field 0, for cloze notes
};

// The note's field values as Anki stores them (split at U+001F; an empty
// text gives one empty value).
std::vector<std::string_view> split_fields(std::string_view flds);

// Own occlusion by the note type's name; cloze when the note type is a
// cloze type or a raw value holds a numbered cloze opening; else basic.
NoteKind note_kind(const AnkiNoteType& note_type, const std::vector<std::string_view>& raw);

// Fails only for own occlusion notes whose data is not JSON. A basic note
// whose first field is an identifier ("id", "Note ID") and whose later field
// holds a picture asks with the fields up to that picture instead; with
// "Question Mask" and "Answer Mask" pictures after it (image-occlusion
// exports) each side shows its mask over the picture.
Result<CardContent> card_content(NoteKind kind, const AnkiNoteType& note_type, const std::vector<std::string_view>& raw,
                                 const FieldMap& fields, const MediaNameMap& media);

// The Anki template ordinals whose cards the new card stands for: 0 for
// basic and occlusion notes; for cloze notes n - 1 per cloze number n (0 for
// numbers 0 and 1), or 0 alone without numbers.
std::vector<std::int32_t> linked_ordinals(NoteKind kind, const std::vector<std::int32_t>& cloze_numbers);

}  // namespace travik::packages
