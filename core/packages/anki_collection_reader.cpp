/*
 * Turns the SQLite tables of an Anki collection into note types, decks, notes, cards and review
 * log entries. read_anki_collection tries the JSON columns of the col row first, then the separate
 * notetypes, fields, templates and decks tables, and ends with a collection that holds one default
 * deck. Notes and cards are read strictly, so one bad row fails the whole list, while bad review
 * log rows are skipped. The readers share nothing but the database handle, so they can be called
 * in any order.
 */
#include "core/packages/anki_collection_reader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "core/packages/anki_sqlite.h"
#include "core/packages/protobuf_reader.h"
#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

// Used when a note type has no field or template list: in JSON a missing or non-array member, in
// the tables no usable row. An empty JSON array is not replaced and leaves the list empty.
const std::vector<AnkiField> kDefaultFields = {{"Front", 0}, {"Back", 1}};
const std::vector<AnkiTemplate> kDefaultTemplates = {{"Card 1", "{{Front}}", "{{Back}}"}};
constexpr const char* kDefaultDeckName = "Imported Deck";

// --- the JSON form of the two older generations ---

std::optional<std::int64_t> json_i64(const nlohmann::json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // The JSON library keeps non-negative integers as unsigned, and converting one above INT64_MAX
  // would wrap to a negative number, so such a value is refused first.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

bool fits_i32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Takes any JSON value, so callers need not check its type first: a non-object, a missing key and
// a non-string member all give the fallback.
std::string string_member(const nlohmann::json& object, const char* key, std::string fallback) {
  if (object.is_object()) {
    auto it = object.find(key);
    if (it != object.end() && it->is_string()) return it->get<std::string>();
  }
  return fallback;
}

// Builds a note type without a way to fail: each missing or mistyped member falls back on its own,
// so a damaged name does not cost the type its fields or templates.
AnkiNoteType note_type_from_json(const nlohmann::json& model) {
  AnkiNoteType type;
  type.name = string_member(model, "name", "Imported Type");
  // The contains test has to come first: on a const JSON object, operator[] with a missing key is
  // undefined behaviour.
  const nlohmann::json* fields = model.is_object() && model.contains("flds") ? &model["flds"] : nullptr;
  if (fields && fields->is_array()) {
    for (std::size_t i = 0; i < fields->size(); ++i) {
      const auto& field = (*fields)[i];
      // The array position is the ordinal until a usable `ord` replaces it. Names count from 1, so
      // an unnamed first field becomes "Field 1" with ordinal 0.
      AnkiField parsed{string_member(field, "name", fmt::format("Field {}", i + 1)), static_cast<std::int32_t>(i)};
      if (field.is_object() && field.contains("ord")) {
        if (auto ord = json_i64(field["ord"])) {
          if (fits_i32(*ord))
            parsed.ord = static_cast<std::int32_t>(*ord);
          else
            std::fprintf(stderr, "apkg field 'ord' out of i32 range (%lld), using index %zu\n",
                         static_cast<long long>(*ord), i);
        }
      }
      type.fields.push_back(std::move(parsed));
    }
  } else {
    type.fields = kDefaultFields;
  }
  const nlohmann::json* templates = model.is_object() && model.contains("tmpls") ? &model["tmpls"] : nullptr;
  if (templates && templates->is_array()) {
    for (std::size_t j = 0; j < templates->size(); ++j) {
      // Only the array order is kept for templates; unlike for fields, no `ord` member is read.
      const auto& t = (*templates)[j];
      type.templates.push_back({string_member(t, "name", fmt::format("Card {}", j + 1)),
                                string_member(t, "qfmt", "{{Front}}"), string_member(t, "afmt", "{{Back}}")});
    }
  } else {
    type.templates = kDefaultTemplates;
  }
  if (model.is_object()) {
    if (auto css = model.find("css"); css != model.end() && css->is_string()) type.css = css->get<std::string>();
    if (auto kind = model.find("type"); kind != model.end()) {
      if (auto value = json_i64(*kind)) {
        if (fits_i32(*value))
          type.kind = static_cast<std::int32_t>(*value);
        else
          std::fprintf(stderr, "apkg model 'type' out of i32 range (%lld), defaulting to 0\n",
                       static_cast<long long>(*value));
      }
    }
  }
  return type;
}

// None means that this form does not apply, and read_anki_collection then tries the tables. That
// covers a query that does not prepare, a missing row, a null column and text that does not parse.
// Valid JSON that is not an object still counts as success and just adds no note types or decks.
std::optional<AnkiCollection> read_json_form(sqlite3* db) {
  AnkiStatement statement(db, "SELECT models, decks, crt FROM col");
  if (!statement.ok() || statement.step() != SQLITE_ROW) return std::nullopt;
  auto models_text = statement.text(0);
  auto decks_text = statement.text(1);
  auto crt = statement.int64(2);
  if (!models_text || !decks_text || !crt) return std::nullopt;
  auto models = parse_bounded_json_or_discarded(*models_text);
  if (models.is_discarded()) return std::nullopt;
  AnkiCollection collection;
  if (models.is_object()) {
    for (const auto& [key, model] : models.items()) {
      // A key that is not a decimal id drops this one model, not the whole collection.
      if (auto id = parse_anki_id(key)) collection.note_types[*id] = note_type_from_json(model);
    }
  }
  auto decks = parse_bounded_json_or_discarded(*decks_text);
  if (decks.is_discarded()) return std::nullopt;
  if (decks.is_object()) {
    for (const auto& [key, deck] : decks.items()) {
      auto id = parse_anki_id(key);
      if (!id || !deck.is_object()) continue;
      auto name = deck.find("name");
      if (name != deck.end() && name->is_string()) collection.decks[*id] = name->get<std::string>();
    }
  }
  // Seconds become whole days by integer division: 1000000000 / 86400 gives 11574.
  collection.crt_days = *crt / 86400;
  return collection;
}

// --- the table form of the newest generation ---

// NotetypeConfig: kind = 1 (0 normal, 1 cloze), css = 3.
void apply_note_type_config(AnkiNoteType& type, std::string_view config) {
  ProtobufReader reader(config);
  // Damage in the config only ends the loop; what was read before it stays applied, as the note
  // type is usable without the rest.
  while (auto field = reader.next()) {
    // Only the value 1 changes the kind. Any other value keeps what read_table_form found from the
    // templates.
    if (field->number == 1 && field->wire_type == 0) type.kind = field->varint == 1 ? 1 : type.kind;
    if (field->number == 3 && field->wire_type == 2) type.css = std::string(field->bytes);
  }
}

// CardTemplateConfig: q_format = 1, a_format = 2.
std::optional<AnkiTemplate> template_from_config(std::string name, std::string_view config) {
  // Both formats start empty, so a format the message does not carry stays an empty string instead
  // of taking a default.
  AnkiTemplate result{std::move(name), "", ""};
  ProtobufReader reader(config);
  while (auto field = reader.next()) {
    if (field->wire_type != 2) continue;
    if (field->number == 1) result.qfmt = std::string(field->bytes);
    if (field->number == 2) result.afmt = std::string(field->bytes);
  }
  // The loop ends the same way at the end of the message and at damage; only failed() tells them
  // apart. A damaged template is dropped, since it may lack one of its formats.
  if (reader.failed()) return std::nullopt;
  return result;
}

// Reads the whole table in one pass, grouped by note type. A type without a usable row has no key
// in the map, which is how read_table_form knows to use the default fields.
std::map<std::int64_t, std::vector<AnkiField>> read_field_rows(sqlite3* db) {
  std::map<std::int64_t, std::vector<AnkiField>> rows;
  // Rows are appended as they come, so this ordering is what puts each type's fields in ordinal
  // order.
  AnkiStatement statement(db, "SELECT ntid, name, ord FROM fields ORDER BY ntid, ord");
  if (!statement.ok()) return rows;
  while (statement.step() == SQLITE_ROW) {
    auto ntid = statement.int64(0);
    auto name = statement.text(1);
    auto ord = statement.int32(2);
    if (ntid && name && ord) rows[*ntid].push_back({std::move(*name), *ord});
  }
  return rows;
}

std::map<std::int64_t, std::vector<AnkiTemplate>> read_template_rows(sqlite3* db) {
  std::map<std::int64_t, std::vector<AnkiTemplate>> rows;
  // Whether this query prepares is the test for the table's layout: it fails where the qfmt and
  // afmt columns do not exist. Once it prepares, its rows are the answer, even if there are none.
  AnkiStatement plain(db, "SELECT ntid, name, qfmt, afmt FROM templates ORDER BY ntid, ord");
  if (plain.ok()) {
    while (plain.step() == SQLITE_ROW) {
      auto ntid = plain.int64(0);
      auto name = plain.text(1);
      auto qfmt = plain.text(2);
      auto afmt = plain.text(3);
      if (ntid && name && qfmt && afmt) rows[*ntid].push_back({std::move(*name), std::move(*qfmt), std::move(*afmt)});
    }
    return rows;
  }
  // Current Anki keeps the question and answer formats in the template's
  // encoded configuration; dropping them would lose the templates.
  AnkiStatement encoded(db, "SELECT ntid, name, config FROM templates ORDER BY ntid, ord");
  if (!encoded.ok()) return rows;
  while (encoded.step() == SQLITE_ROW) {
    auto ntid = encoded.int64(0);
    auto name = encoded.text(1);
    auto config = encoded.blob(2);
    if (!ntid || !name || !config) continue;
    // A template whose config is damaged is left out. If that was the type's last one, the type
    // has no key here and gets the default template.
    if (auto parsed = template_from_config(std::move(*name), *config)) rows[*ntid].push_back(std::move(*parsed));
  }
  return rows;
}

// The newest generation separates deck levels with U+001F instead of "::".
std::string deck_name_from_table(const std::string& stored) {
  std::string out;
  // Each separator grows from one byte to two, so the 8 spare bytes cover eight of them without a
  // second allocation: a three-byte name with one separator becomes the four bytes of "A::B".
  out.reserve(stored.size() + 8);
  for (char c : stored) {
    if (c == '\x1f')
      out += "::";
    else
      out += c;
  }
  return out;
}

// Strict about note types and decks: a failed step or a null id or name in either gives none, and
// the caller falls back to its default collection. Fields and templates are lenient, since
// defaults can replace them.
std::optional<AnkiCollection> read_table_form(sqlite3* db) {
  // Held by pointer so that the second query can take the place of the first when the table has no
  // config column.
  auto statement = std::make_unique<AnkiStatement>(db, "SELECT id, name, config FROM notetypes");
  if (!statement->ok()) statement = std::make_unique<AnkiStatement>(db, "SELECT id, name FROM notetypes");
  if (!statement->ok()) return std::nullopt;
  // The shorter query has only columns 0 and 1, so column 2 may be read only when this is true.
  bool has_config = statement->column_count() >= 3;
  struct Row {
    std::int64_t id;
    std::string name;
    std::optional<std::string> config;
  };
  std::vector<Row> rows;
  while (true) {
    int rc = statement->step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return std::nullopt;
    auto id = statement->int64(0);
    auto name = statement->text(1);
    if (!id || !name) return std::nullopt;
    rows.push_back({*id, std::move(*name), has_config ? statement->blob(2) : std::nullopt});
  }
  auto fields = read_field_rows(db);
  auto templates = read_template_rows(db);
  AnkiCollection collection;
  for (auto& row : rows) {
    AnkiNoteType type;
    type.name = std::move(row.name);
    type.fields = fields.contains(row.id) ? fields[row.id] : kDefaultFields;
    type.templates = templates.contains(row.id) ? templates[row.id] : kDefaultTemplates;
    // Recognises a cloze type by its question format, such as "{{cloze:Text}}", so that a type
    // without a config is found too. The config applied next can also set kind 1, but it cannot
    // clear it.
    for (const auto& t : type.templates) {
      if (t.qfmt.find("{{cloze:") != std::string::npos) type.kind = 1;
    }
    if (row.config) apply_note_type_config(type, *row.config);
    // Has to follow apply_note_type_config, which reads the same bytes; moved any earlier, they
    // would be gone by then.
    type.config = std::move(row.config);
    collection.note_types[row.id] = std::move(type);
  }
  AnkiStatement decks(db, "SELECT id, name FROM decks");
  if (!decks.ok()) return std::nullopt;
  while (true) {
    int rc = decks.step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return std::nullopt;
    auto id = decks.int64(0);
    auto name = decks.text(1);
    if (!id || !name) return std::nullopt;
    collection.decks[*id] = deck_name_from_table(*name);
  }
  // An empty decks table still yields one deck, under id 1.
  if (collection.decks.empty()) collection.decks[1] = kDefaultDeckName;
  return collection;
}

// How many rows the `count_sql` count finds, to size a table's list once
// instead of growing it row by row; 0 when the count fails (the read itself
// then reports the fault). Capped, so that a file claiming billions of rows
// reserves no more than a plausible collection needs.
std::size_t expected_rows(sqlite3* db, const char* count_sql) {
  constexpr std::int64_t kMaxReserved = 4 * 1024 * 1024;
  AnkiStatement statement(db, count_sql);
  if (!statement.ok() || statement.step() != SQLITE_ROW) return 0;
  // The cap limits only the reservation: a count of 10000000 reserves 4194304 entries, and the
  // vector grows as usual if the rows are really there.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(statement.int64(0).value_or(0), 0, kMaxReserved));
}

// Names the column whose value could not be read, so that a failed notes or cards read says where
// the bad value sits.
TravikError conversion_error(const char* column) {
  return TravikError::database(fmt::format("Invalid column type or value for column `{}`", column));
}

}  // namespace

std::optional<std::int64_t> parse_anki_id(std::string_view text) {
  // std::from_chars accepts a leading minus but not a plus, so the plus is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || (text.front() == '-' && text.size() == 1)) return std::nullopt;
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12a" parses as 12 but stops before the end, and 9223372036854775808
  // reaches the end but is out of range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The order matters: the first form that reads wins, and the forms are not merged. A form that
// fails leaves no trace in the result, so a caller that limits the work SQLite may do has to check
// that limit itself, as read_collection does after reading the notes.
AnkiCollection read_anki_collection(sqlite3* db) {
  if (auto json = read_json_form(db)) return std::move(*json);
  if (auto tables = read_table_form(db)) return std::move(*tables);
  AnkiCollection fallback;
  fallback.decks[1] = kDefaultDeckName;
  return fallback;
}

// Stops at the first bad row and returns no partial list, since a note dropped silently would be
// lost to the user.
Result<std::vector<AnkiNote>> read_anki_notes(sqlite3* db) {
  AnkiStatement statement(db, "SELECT id, mid, flds, tags FROM notes");
  if (!statement.ok()) return fail(TravikError::database(statement.error()));
  std::vector<AnkiNote> notes;
  notes.reserve(expected_rows(db, "SELECT count(*) FROM notes"));
  while (true) {
    int rc = statement.step();
    if (rc == SQLITE_DONE) return notes;
    if (rc != SQLITE_ROW) return fail(TravikError::database(statement.error()));
    auto id = statement.int64(0);
    if (!id) return fail(conversion_error("id"));
    auto mid = statement.int64(1);
    if (!mid) return fail(conversion_error("mid"));
    auto flds = statement.text(2);
    if (!flds) return fail(conversion_error("flds"));
    // Tags are optional, so an unreadable value becomes an empty string; the other three columns
    // have already been checked.
    notes.push_back({*id, *mid, std::move(*flds), statement.text(3).value_or("")});
  }
}

Result<std::vector<AnkiCard>> read_anki_cards(sqlite3* db) {
  AnkiStatement statement(db,
                          "SELECT id, nid, did, ord, type, queue, due, ivl, factor, reps, lapses, left, "
                          "COALESCE(flags, 0) AS flags, data FROM cards");
  if (!statement.ok()) return fail(TravikError::database(statement.error()));
  // Listed in the order of the SELECT, because the column numbers below index this array. A change
  // to the query has to be repeated here and in those numbers.
  static constexpr const char* kColumns[] = {"id",  "nid",    "did",  "ord",    "type", "queue", "due",
                                             "ivl", "factor", "reps", "lapses", "left", "flags", "data"};
  std::vector<AnkiCard> cards;
  cards.reserve(expected_rows(db, "SELECT count(*) FROM cards"));
  while (true) {
    int rc = statement.step();
    if (rc == SQLITE_DONE) return cards;
    if (rc != SQLITE_ROW) return fail(TravikError::database(statement.error()));
    AnkiCard card;
    // The three ids and `due` are read as 64-bit values. The arrays here run in parallel: i = 3 is
    // column 6, whose target is card.due and whose name in an error is "due".
    std::optional<std::int64_t> wide[] = {statement.int64(0), statement.int64(1), statement.int64(2),
                                          statement.int64(6)};
    std::int64_t* wide_targets[] = {&card.id, &card.nid, &card.did, &card.due};
    int wide_columns[] = {0, 1, 2, 6};
    for (int i = 0; i < 4; ++i) {
      if (!wide[i]) return fail(conversion_error(kColumns[wide_columns[i]]));
      *wide_targets[i] = *wide[i];
    }
    // Each pair joins a column number to the 32-bit member it fills; a value that cannot be read
    // as one fails the whole list under that column's name.
    std::pair<int, std::int32_t*> narrow[] = {{3, &card.ord},     {4, &card.card_type}, {5, &card.queue},
                                              {7, &card.ivl},     {8, &card.factor},    {9, &card.reps},
                                              {10, &card.lapses}, {11, &card.left}};
    for (auto [column, target] : narrow) {
      auto value = statement.int32(column);
      if (!value) return fail(conversion_error(kColumns[column]));
      *target = *value;
    }
    // Flags are not worth failing an import for: an unreadable value counts as 0.
    card.flags = statement.int32(12).value_or(0);
    // Null is tested first because text() alone could not tell it from an unreadable value: null
    // leaves `data` at its default, the other is an error.
    if (!statement.is_null(13)) {
      auto data = statement.text(13);
      if (!data) return fail(conversion_error("data"));
      card.data = std::move(*data);
    }
    cards.push_back(std::move(card));
  }
}

// Has no way to report a fault: a query that does not prepare gives an empty list, and a failing
// step ends the loop just as the last row does, keeping the entries read so far.
std::vector<AnkiRevlogEntry> read_anki_revlog(sqlite3* db) {
  std::vector<AnkiRevlogEntry> entries;
  AnkiStatement statement(db, "SELECT id, cid, ease, ivl, lastIvl, factor, time, type FROM revlog ORDER BY id ASC");
  if (!statement.ok()) return entries;
  entries.reserve(expected_rows(db, "SELECT count(*) FROM revlog"));
  while (statement.step() == SQLITE_ROW) {
    auto id = statement.int64(0);
    auto cid = statement.int64(1);
    std::optional<std::int32_t> values[] = {statement.int32(2), statement.int32(3), statement.int32(4),
                                            statement.int32(5), statement.int32(6), statement.int32(7)};
    // An entry counts only when all eight columns are readable; the dereferences below rely on
    // this check.
    bool complete = id && cid;
    for (const auto& value : values) complete = complete && value.has_value();
    if (!complete) continue;
    entries.push_back({*id, *cid, *values[0], *values[1], *values[2], *values[3], *values[4], *values[5]});
  }
  return entries;
}

}  // namespace travik::packages
