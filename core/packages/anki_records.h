// The import model of an Anki package: its collection, notes, cards and
// review log as read from the package, and the per-card schedule data.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/packages/import_records.h"
#include "core/packages/media_name_map.h"
#include "core/packages/media_rollback.h"

namespace travik::packages {

struct AnkiField {
  std::string name;
  std::int32_t ord = 0;
  bool operator==(const AnkiField&) const = default;
};

struct AnkiTemplate {
  std::string name;
  std::string qfmt;
  std::string afmt;
  bool operator==(const AnkiTemplate&) const = default;
};

struct AnkiNoteType {
  std::string name;
  std::vector<AnkiField> fields;
  std::vector<AnkiTemplate> templates;
  std::optional<std::string> css;
  std::optional<std::string> config;  // the newest generation's encoded note-type configuration
  std::int32_t kind = 0;              // 1: cloze
};

struct AnkiCollection {
  std::map<std::int64_t, AnkiNoteType> note_types;
  std::map<std::int64_t, std::string> decks;  // full names, levels joined by "::"
  std::int64_t crt_days = 0;
};

struct AnkiNote {
  std::int64_t id = 0;
  std::int64_t mid = 0;
  std::string flds;  // field values joined by U+001F
  std::string tags;  // space-separated
};

struct AnkiCard {
  std::int64_t id = 0;
  std::int64_t nid = 0;
  std::int64_t did = 0;
  std::int32_t ord = 0;
  std::int32_t card_type = 0;
  std::int32_t queue = 0;
  std::int64_t due = 0;
  std::int32_t ivl = 0;
  std::int32_t factor = 0;
  std::int32_t reps = 0;
  std::int32_t lapses = 0;
  std::int32_t left = 0;
  std::int32_t flags = 0;
  std::optional<std::string> data;
};

struct AnkiRevlogEntry {
  std::int64_t id = 0;  // review time, milliseconds since 1970
  std::int64_t cid = 0;
  std::int32_t ease = 0;
  std::int32_t ivl = 0;
  std::int32_t last_ivl = 0;
  std::int32_t factor = 0;
  std::int32_t time = 0;
  std::int32_t review_type = 0;
};

struct ScheduleData {
  std::string card_state;  // "new", "learning", "review", "relearning"
  std::string due_date;    // YYYY-MM-DD
  std::optional<std::string> due_timestamp;
  std::optional<std::string> last_review;
  double ease_factor = 2.5;
  std::int32_t interval = 0;
  std::int32_t reps = 0;
  std::int32_t lapses = 0;
  bool suspended = false;
  std::int32_t remaining_steps = 0;
  bool operator==(const ScheduleData&) const = default;
};

// A card key: "{note id}-{template ordinal}".
std::string card_key(std::int64_t note_id, std::int32_t ord);

struct ParsedApkg {
  std::vector<AnkiNote> notes;
  std::vector<AnkiRevlogEntry> revlog;
  ImportResult result;
  AnkiCollection collection;
  std::unordered_map<std::int64_t, std::int64_t> note_decks;
  std::unordered_map<std::string, ScheduleData> schedules;
  std::unordered_map<std::string, std::int32_t> card_flags;
  std::unordered_map<std::string, std::vector<std::int64_t>> card_ids;
  MediaNameMap media;
  std::string media_dir;  // where the media were copied to
  // The listed media files that were not copied, and why; the import names
  // those its cards show.
  std::vector<LeftOutFile> left_out_media;
  // The media files the read created: removed when the last copy of this
  // value goes, unless the import keeps them (every failure path, then,
  // leaves no media behind).
  SharedMediaRollback created_media;
};

}  // namespace travik::packages
