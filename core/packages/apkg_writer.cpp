/*
 * Builds an Anki package in memory: an SQLite collection with one deck, its notes and their cards,
 * then a ZIP holding that database, the media and the map of their names. The deck id is derived
 * once and passed to the header row and to the note writer, which must agree on it. All three note
 * types are written whichever kinds the notes have. The database has to be complete before it is
 * serialized, and the first error ends the export. The caller's time goes to the ZIP alone; rows
 * carry a constant one.
 */
#include "core/packages/apkg_writer.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/packages/apkg_writer_ids.h"
#include "core/packages/cloze.h"
#include "core/packages/occlusion_json.h"
#include "core/packages/siphash.h"
#include "core/packages/zip_writer.h"

namespace travik::packages {
namespace {

using Json = nlohmann::json;  // std::map: members in byte order of their keys

// The sfld column has integer affinity although text is bound to it: '12' is stored as the number
// 12 and sorts as one, while 'abc' stays text.
constexpr const char* kSchema = R"sql(
CREATE TABLE col (id INTEGER PRIMARY KEY, crt INTEGER NOT NULL, mod INTEGER NOT NULL, scm INTEGER NOT NULL,
  ver INTEGER NOT NULL, dty INTEGER NOT NULL, usn INTEGER NOT NULL, ls INTEGER NOT NULL, conf TEXT NOT NULL,
  models TEXT NOT NULL, decks TEXT NOT NULL, dconf TEXT NOT NULL, tags TEXT NOT NULL);
CREATE TABLE notes (id INTEGER PRIMARY KEY, guid TEXT NOT NULL, mid INTEGER NOT NULL, mod INTEGER NOT NULL,
  usn INTEGER NOT NULL, tags TEXT NOT NULL, flds TEXT NOT NULL, sfld INTEGER NOT NULL, csum INTEGER NOT NULL,
  flags INTEGER NOT NULL, data TEXT NOT NULL);
CREATE TABLE cards (id INTEGER PRIMARY KEY, nid INTEGER NOT NULL, did INTEGER NOT NULL, ord INTEGER NOT NULL,
  mod INTEGER NOT NULL, usn INTEGER NOT NULL, type INTEGER NOT NULL, queue INTEGER NOT NULL, due INTEGER NOT NULL,
  ivl INTEGER NOT NULL, factor INTEGER NOT NULL, reps INTEGER NOT NULL, lapses INTEGER NOT NULL,
  left INTEGER NOT NULL, odue INTEGER NOT NULL, odid INTEGER NOT NULL, flags INTEGER NOT NULL, data TEXT NOT NULL);
CREATE TABLE revlog (id INTEGER PRIMARY KEY, cid INTEGER NOT NULL, usn INTEGER NOT NULL, ease INTEGER NOT NULL,
  ivl INTEGER NOT NULL, lastIvl INTEGER NOT NULL, factor INTEGER NOT NULL, time INTEGER NOT NULL,
  type INTEGER NOT NULL);
CREATE TABLE graves (usn INTEGER NOT NULL, oid INTEGER NOT NULL, type INTEGER NOT NULL);
)sql";

constexpr const char* kCardCss =
    ".card { font-family: arial; font-size: 20px; text-align: center; color: black; background: white; }";
// Anki wraps the deletions it renders in the class cloze, and marks its dark theme with nightMode.
constexpr const char* kClozeCss =
    ".card { font-family: arial; font-size: 20px; text-align: center; color: black; background: white; } "
    ".cloze { font-weight: bold; color: blue; } .nightMode .cloze { color: lightblue; }";
// The picture with the masked region drawn over it, the mask placed in
// percent of the picture so it follows the picture's scale.
constexpr const char* kOcclusionCss =
    ".card { font-family: arial; font-size: 20px; text-align: center; color: black; background: white; } "
    ".travik-occlusion { position: relative; display: inline-block; } "
    ".travik-occlusion img { display: block; max-width: 100%; } "
    ".travik-occlusion .mask { position: absolute; box-sizing: border-box; background: #ffeba2; "
    "border: 2px solid #212121; }";
// Leaves the document open; note_type_json supplies the matching end as latexPost.
constexpr const char* kLatexPre =
    "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]{inputenc}\n"
    "\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n\\begin{document}\n";

// A note stores its values joined in order, without names, so ord must equal the field's place in
// the array the caller builds.
Json field_json(const char* name, int ord) {
  return Json{{"name", name},    {"ord", ord}, {"sticky", false},       {"rtl", false},
              {"font", "Arial"}, {"size", 20}, {"media", Json::array()}};
}

// The ord is fixed at 0, so a note type built from this can hold one template only. A null did
// means that cards stay in the deck they are given instead of going to one set by the template.
Json template_json(const char* name, const char* qfmt, const char* afmt) {
  return Json{{"name", name}, {"ord", 0},       {"qfmt", qfmt}, {"afmt", afmt}, {"bqfmt", ""},
              {"bafmt", ""},  {"did", nullptr}, {"bfont", ""},  {"bsize", 0}};
}

// `sort_field` orders the notes in a browser; `required_field` must hold
// something for the note's first card to exist.
Json note_type_json(std::int64_t id, std::string_view name, int type, Json templates, Json fields, const char* css,
                    int sort_field = 0, int required_field = 0) {
  // The req entry says that template 0 makes a card when any listed field is filled. With
  // required_field 2 it reads [0, "any", [2]]. A type of 1 makes a cloze type, 0 an ordinary one.
  return Json{{"id", id},
              {"name", name},
              {"type", type},
              {"mod", kExportModified},
              {"usn", -1},
              {"sortf", sort_field},
              {"did", nullptr},
              {"tmpls", std::move(templates)},
              {"flds", std::move(fields)},
              {"css", css},
              {"latexPre", kLatexPre},
              {"latexPost", "\\end{document}"},
              {"latexsvg", false},
              {"req", Json::array({Json::array({0, "any", Json::array({required_field})})})},
              {"tags", Json::array()},
              {"vers", Json::array()}};
}

// By default nlohmann throws on a string that is not valid UTF-8. With replace, a deck or media
// name with bad bytes is still written, each bad sequence as U+FFFD.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

struct DbCloser {
  // The v2 close tolerates statements that are still open and frees the connection once the last
  // of them is finalized.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Has to be called right after the failing call, before another one on the connection replaces the
// message.
TravikError db_error(sqlite3* db) { return TravikError::database(sqlite3_errmsg(db)); }

Result<Statement> prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  // SQLite leaves raw null on failure, so nothing needs finalizing on this path.
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return fail(db_error(db));
  return Statement(raw);
}

void bind_text(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call. Callers bind temporaries, such as
  // the result of apkg_conf_json, which are gone by the time the statement runs.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

Status run(sqlite3* db, sqlite3_stmt* stmt) {
  // For inserts only: they finish in a single step with SQLITE_DONE, so anything else, a duplicate
  // id included, is an error.
  if (sqlite3_step(stmt) != SQLITE_DONE) return fail(db_error(db));
  return {};
}

// Writes the single col row. Its JSON columns refer to one another: conf and decks share the deck
// id, and the deck names the options group that dconf defines.
Status write_header(sqlite3* db, const ApkgExport& model, std::int64_t deck_id) {
  auto stmt = prepare(db,
                      "INSERT INTO col (id, crt, mod, scm, ver, dty, usn, ls, conf, models, decks, dconf, tags) "
                      "VALUES (1, ?1, ?2, ?3, 11, 0, 0, 0, ?4, ?5, ?6, ?7, ?8)");
  if (!stmt) return fail(stmt.error());
  sqlite3_bind_int64(stmt->get(), 1, kExportModified);
  // In Anki crt counts seconds, but mod and scm count milliseconds.
  sqlite3_bind_int64(stmt->get(), 2, kExportModified * 1000);
  sqlite3_bind_int64(stmt->get(), 3, kExportModified * 1000);
  bind_text(stmt->get(), 4, apkg_conf_json(deck_id));
  bind_text(stmt->get(), 5, apkg_models_json());
  bind_text(stmt->get(), 6, apkg_decks_json(deck_id, model.deck_name, model.deck_description));
  bind_text(stmt->get(), 7, apkg_dconf_json());
  bind_text(stmt->get(), 8, "{}");
  return run(db, stmt->get());
}

std::int64_t note_type_id(ApkgNoteKind kind) {
  switch (kind) {
    case ApkgNoteKind::Cloze: return kExportClozeTypeId;
    case ApkgNoteKind::Occlusion: return kExportOcclusionTypeId;
    case ApkgNoteKind::Basic: break;
  }
  // Outside the switch, so that a value is returned on every path.
  return kExportBasicTypeId;
}

// Writes notes and their cards, keeping the ids of each table distinct.
class NoteWriter {
 public:
  NoteWriter(sqlite3* db, std::int64_t deck_id) : db_(db), deck_id_(deck_id) {}

  // Inserts the note, then its cards. A failure leaves the rows written so far in the database,
  // which the caller then drops whole.
  Status write(const ApkgExportNote& note, std::int64_t position) {
    bool cloze = note.kind == ApkgNoteKind::Cloze;
    // Numbering comes first because the card ordinals, the stored field and the checksum are all
    // taken from the numbered text.
    std::string first = cloze ? number_clozes_for_anki(note.text) : note.text;
    std::int64_t note_id = note_ids_.claim(apkg_note_id(note.stored_id));
    if (auto ok = insert_note(note, note_id, first); !ok) return ok;
    std::vector<std::int32_t> ords = cloze ? cloze_card_ords(first) : std::vector<std::int32_t>{};
    // Basic and occlusion notes get their one card here, and so does a cloze note whose text
    // yields no ordinal; no note is left without a card.
    if (ords.empty()) ords.push_back(0);
    for (std::int32_t ord : ords) {
      std::int64_t card_id = card_ids_.claim(apkg_card_id(note.stored_id, ord));
      if (auto ok = insert_card(card_id, note_id, ord, position); !ok) return ok;
    }
    return {};
  }

 private:
  Status insert_note(const ApkgExportNote& note, std::int64_t note_id, const std::string& first) {
    // A usn of -1 marks the row as not yet synced, in Anki's convention.
    auto stmt = prepare(db_,
                        "INSERT INTO notes (id, guid, mid, mod, usn, tags, flds, sfld, csum, flags, data) "
                        "VALUES (?1, ?2, ?3, ?4, -1, ?5, ?6, ?7, ?8, 0, '')");
    if (!stmt) return fail(stmt.error());
    // The values must match the note type's fields in number and order. Basic and Cloze have two,
    // filled by first and back; Occlusion has five, so its Image, Mask and Answer need three
    // shown_fields.
    std::string fields = first + "\x1f" + note.back;
    for (const std::string& shown : note.shown_fields) fields += "\x1f" + shown;
    const bool occlusion = note.kind == ApkgNoteKind::Occlusion;
    sqlite3_bind_int64(stmt->get(), 1, note_id);
    bind_text(stmt->get(), 2, apkg_note_guid(note.stored_id));
    sqlite3_bind_int64(stmt->get(), 3, note_type_id(note.kind));
    sqlite3_bind_int64(stmt->get(), 4, kExportModified);
    bind_text(stmt->get(), 5, apkg_tags(note.tags));
    bind_text(stmt->get(), 6, fields);
    // Has to agree with sortf of the note type: field 4 for occlusion, which is the last of its
    // three shown fields, and field 0 for the others. An occlusion note with no shown fields falls
    // back to the first.
    bind_text(stmt->get(), 7, occlusion && !note.shown_fields.empty() ? note.shown_fields.back() : first);
    // Taken from the first field even where the sort field is another one, since Anki looks for
    // duplicates by the first field.
    sqlite3_bind_int64(stmt->get(), 8, anki_field_checksum(first));
    return run(db_, stmt->get());
  }

  // A new card, due in its note's position: the cards of one note alike.
  Status insert_card(std::int64_t card_id, std::int64_t note_id, std::int32_t ord, std::int64_t position) {
    // Type 0 and queue 0 make a new card, for which Anki reads due as a place in the order of new
    // cards, not as a day.
    auto stmt = prepare(db_,
                        "INSERT INTO cards (id, nid, did, ord, mod, usn, type, queue, due, ivl, factor, reps, "
                        "lapses, left, odue, odid, flags, data) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, -1, 0, 0, ?6, 0, 0, 0, 0, 0, 0, 0, 0, '')");
    if (!stmt) return fail(stmt.error());
    sqlite3_bind_int64(stmt->get(), 1, card_id);
    sqlite3_bind_int64(stmt->get(), 2, note_id);
    sqlite3_bind_int64(stmt->get(), 3, deck_id_);
    sqlite3_bind_int(stmt->get(), 4, ord);
    sqlite3_bind_int64(stmt->get(), 5, kExportModified);
    // Positions count from 0 and due from 1: the third note has position 2, and each of its cards
    // is due 3.
    sqlite3_bind_int64(stmt->get(), 6, position + 1);
    return run(db_, stmt->get());
  }

  sqlite3* db_;
  std::int64_t deck_id_;
  // Two sets, because notes and cards are keyed separately. They remember ids for the writer's
  // lifetime only, so one writer has to serve the whole export.
  ApkgIdSet note_ids_;
  ApkgIdSet card_ids_;
};

// The database image of the in-memory collection.
Result<std::string> serialize(sqlite3* db) {
  sqlite3_int64 size = 0;
  // Without flags SQLite returns a fresh copy of the database, which belongs to this function and
  // must go back through sqlite3_free.
  unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
  if (!data) return fail(TravikError::internal("read serialized collection.anki2: out of memory"));
  // Built from the size, as the image contains zero bytes that would end a C string early.
  std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  sqlite3_free(data);
  return bytes;
}

}  // namespace

// The current model is given as a string while the deck ids are numbers; it names the cloze type,
// which apkg_models_json always includes.
std::string apkg_conf_json(std::int64_t deck_id) {
  return dump(Json{{"activeDecks", Json::array({deck_id})},
                   {"addToCur", true},
                   {"collapseTime", 1200},
                   {"curDeck", deck_id},
                   {"curModel", std::to_string(kExportClozeTypeId)},
                   {"dueCounts", true},
                   {"estTimes", true},
                   {"newBury", true},
                   {"newSpread", 0},
                   {"nextPos", 1},
                   {"sortBackwards", false},
                   {"sortType", "noteFld"},
                   {"timeLim", 0}});
}

// Each type is keyed by its id as a string, and that key must equal the id inside. The notes' mid
// column holds the same constants through note_type_id, so a type dropped here would orphan its
// notes.
std::string apkg_models_json() {
  Json models = Json::object();
  models[std::to_string(kExportClozeTypeId)] =
      note_type_json(kExportClozeTypeId, "Travik Cloze", 1,
                     Json::array({template_json("Cloze", "{{cloze:Text}}", "{{cloze:Text}}<br>\n{{Back Extra}}")}),
                     Json::array({field_json("Text", 0), field_json("Back Extra", 1)}), kClozeCss);
  models[std::to_string(kExportBasicTypeId)] =
      note_type_json(kExportBasicTypeId, "Travik Basic", 0,
                     Json::array({template_json("Card 1", "{{Front}}", "{{FrontSide}}\n\n<hr id=answer>\n\n{{Back}}")}),
                     Json::array({field_json("Front", 0), field_json("Back", 1)}), kCardCss);
  // The front lays the mask over the image; the back shows the image without it, then the answer.
  // The first two fields appear in no template and only carry data. The closing 4 and 2 sort by
  // Answer and require Image.
  models[std::to_string(kExportOcclusionTypeId)] = note_type_json(
      kExportOcclusionTypeId, kOwnOcclusionTypeName, 0,
      Json::array({template_json("Occlusion", "<div class=\"travik-occlusion\">{{Image}}{{Mask}}</div>",
                                 "<div class=\"travik-occlusion\">{{Image}}</div>\n\n<hr id=answer>\n\n{{Answer}}")}),
      Json::array({field_json("Occlusion", 0), field_json("Answer Occlusion", 1), field_json("Image", 2),
                   field_json("Mask", 3), field_json("Answer", 4)}),
      kOcclusionCss, 4, 2);
  return dump(models);
}

// The conf value 1 is the key of the group in apkg_dconf_json, and dyn 0 makes an ordinary deck,
// not a filtered one.
std::string apkg_decks_json(std::int64_t deck_id, const std::string& name, const std::string& description) {
  Json deck{{"id", deck_id},
            {"name", name},
            {"desc", description},
            {"conf", 1},
            {"dyn", 0},
            {"collapsed", false},
            {"extendNew", 10},
            {"extendRev", 50},
            {"mod", kExportModified},
            {"usn", -1},
            {"newToday", Json::array({0, 0})},
            {"revToday", Json::array({0, 0})},
            {"lrnToday", Json::array({0, 0})},
            {"timeToday", Json::array({0, 0})}};
  return dump(Json{{std::to_string(deck_id), deck}});
}

// One options group with the values a new deck starts from. The initialFactor is in thousandths,
// so 2500 is an ease of 2.5; new delays are minutes, ints and maxIvl days.
std::string apkg_dconf_json() {
  Json group{{"id", 1},
             {"name", "Default"},
             {"autoplay", true},
             {"replayq", true},
             {"timer", 0},
             {"maxTaken", 60},
             {"mod", 0},
             {"usn", -1},
             {"new", Json{{"perDay", 20},
                          {"delays", Json::array({1, 10})},
                          {"ints", Json::array({1, 4, 7})},
                          {"initialFactor", 2500},
                          {"order", 1},
                          {"separate", true},
                          {"bury", false}}},
             {"rev", Json{{"perDay", 200},
                          {"ease4", 1.3},
                          {"fuzz", 0.05},
                          {"ivlFct", 1.0},
                          {"maxIvl", 36500},
                          {"minSpace", 1},
                          {"bury", false}}},
             {"lapse",
              Json{{"delays", Json::array({10})}, {"leechAction", 0}, {"leechFails", 8}, {"minInt", 1}, {"mult", 0}}}};
  return dump(Json{{"1", group}});
}

// Commas and whitespace both separate tags, and runs of them collapse: "a, b  c" becomes " a b c
// ". The outer spaces let a search for " b " find a whole tag at either end. Input without a word
// gives an empty string, not a lone space.
std::string apkg_tags(std::string_view tags) {
  std::string spaced(tags);
  for (char& c : spaced) {
    if (c == ',') c = ' ';
  }
  std::istringstream words(spaced);
  std::string word, joined;
  while (words >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined.empty() ? std::string() : " " + joined + " ";
}

// Gives unnumbered clozes the number 1: "{{x}} {{c2::y}}" becomes "{{c1::x}} {{c2::y}}". Two
// unnumbered ones in a text both get 1 and so share a card.
std::string number_clozes_for_anki(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      std::string_view rest = text.substr(i + 2);
      bool numbered = rest.size() > 1 && rest[0] == 'c' && std::isdigit(static_cast<unsigned char>(rest[1]));
      // Any later "}}" in the text counts as the close; an opening with none after it is copied
      // unchanged.
      bool closed = rest.find("}}") != std::string_view::npos;
      out += "{{";
      // With three braces in a row nothing is inserted, so "{{{x}}" stays as it is.
      if (!numbered && closed && !rest.starts_with('{')) out += "c1::";
      // Together with the loop's own step this passes both braces; otherwise the second could pair
      // with a third.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

Result<std::string> write_apkg_bytes(const ApkgExport& model, std::int64_t modified) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owns the connection before rc is checked, so a failed open is closed as well.
  Db db(raw);
  if (rc != SQLITE_OK) return fail(TravikError::database(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db_error(db.get()));
  std::int64_t deck_id = apkg_deck_id(model.stored_deck_id);
  if (auto ok = write_header(db.get(), model, deck_id); !ok) return fail(ok.error());
  NoteWriter notes(db.get(), deck_id);
  // The order of the model's notes becomes the order in which their new cards are due.
  for (std::size_t i = 0; i < model.notes.size(); ++i) {
    if (auto ok = notes.write(model.notes[i], static_cast<std::int64_t>(i)); !ok) return fail(ok.error());
  }
  auto collection = serialize(db.get());
  if (!collection) return fail(collection.error());

  auto zip = ZipWriter::create(static_cast<std::time_t>(modified));
  if (!zip) return fail(TravikError::internal("create collection.anki2: " + zip.error()));
  // The database image is moved into the ZIP to spare a copy, so collection must not be read after
  // this.
  if (auto added = zip->add("collection.anki2", std::move(*collection)); !added) {
    return fail(TravikError::internal("create collection.anki2: " + added.error()));
  }
  Json media_map = Json::object();
  for (std::size_t i = 0; i < model.media.size(); ++i) {
    // Media are stored under their index and the map gives the real name, as in {"0": "a.png"}.
    // Two files with the same name therefore still get separate entries.
    std::string entry = std::to_string(i);
    if (auto added = zip->add(entry, model.media[i].data); !added) {
      return fail(TravikError::internal(fmt::format("create media entry {}: {}", i, added.error())));
    }
    media_map[entry] = model.media[i].name;
  }
  // Added after the loop, when the map is complete; without media it is still written, as {}. The
  // name cannot clash with the entries above, which are all digits.
  if (auto added = zip->add("media", dump(media_map)); !added) {
    return fail(TravikError::internal("create media JSON: " + added.error()));
  }
  auto bytes = zip->finish();
  if (!bytes) return fail(TravikError::internal("finalize ZIP: " + bytes.error()));
  // The dereferenced value is an lvalue, so without the move the whole package would be copied.
  return std::move(*bytes);
}

}  // namespace travik::packages
