/*
 * Turns one stored deck into the bytes of an Anki package. Each card becomes a note as stored, may
 * get its numbered cloze text back from the imported note, is then converted to HTML and receives
 * its tags. Media files come last, read from disk against a byte budget shared by the whole
 * export. A failed deck or card lookup ends the export, while a tag, note or media file that
 * cannot be read only leaves that part out.
 */
#include "core/packages/services/export_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/packages/anki_media.h"
#include "core/packages/cloze.h"
#include "core/packages/media_names.h"
#include "core/packages/services/anki_field_html.h"
#include "core/packages/services/occlusion_export.h"
#include "core/packages/services/shared_media.h"
#include "core/packages/utf8_text.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/tag_repo.h"

namespace travik::packages {

namespace {

// The first field of the card's note, which for an imported cloze note
// still carries the cloze numbers the card's text lost; none without one.
std::optional<std::string> note_first_field(store::Connection conn, const Card& card) {
  if (!card.note_id) return std::nullopt;
  auto st = conn.prepare(
      "SELECT n.field_values, nt.fields FROM notes n JOIN note_types nt ON nt.id = n.note_type_id WHERE n.id = ?1");
  if (!st) return std::nullopt;
  st->bind(1, *card.note_id);
  auto read = st->first<std::pair<std::string, std::string>>(
      [](store::Row& r) { return std::make_pair(r.text(0), r.text(1)); });
  // The outer check catches a failed query, the inner one a query that found no row; both count as
  // having no numbered text.
  if (!read || !*read) return std::nullopt;
  const auto& row = **read;
  // With exceptions turned off, malformed JSON gives a discarded value, which is neither object
  // nor array and so fails the type checks below.
  auto values = nlohmann::json::parse(row.first, nullptr, false);
  auto fields = nlohmann::json::parse(row.second, nullptr, false);
  if (!values.is_object() || !fields.is_array() || fields.empty() || !fields[0].is_object()) return std::nullopt;
  auto name = fields[0].find("name");
  if (name == fields[0].end() || !name->is_string()) return std::nullopt;
  // Values are keyed by field name, so the first field's name has to come from the note type's
  // ordered list.
  auto value = values.find(name->get<std::string>());
  if (value == values.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The note's numbered text, while it still reads as the card's front: an
// edit to the card leaves the note behind.
std::optional<std::string> numbered_cloze_text(store::Connection conn, const Card& card) {
  auto numbered = note_first_field(conn, card);
  if (!numbered || numbered->find("{{c") == std::string::npos) return std::nullopt;
  // The numbers are the one difference allowed. Any other edit to the front makes the texts
  // differ, and the card's own text is exported instead of the outdated note.
  if (strip_cloze_numbers(*numbered) != card.front_content) return std::nullopt;
  return numbered;
}

std::string anki_tags_of(store::Connection conn, const Card& card) {
  auto tags = store::TagRepo(conn).find_tags_for_card(card.id);
  std::string out;
  if (!tags) return out;
  std::vector<std::string> names;
  for (const Tag& tag : *tags) {
    std::string name = tag.name;
    for (char& c : name) {
      // Tags are joined with spaces below, so a tag named "to do" would read as two; it becomes
      // "to_do".
      if (c == ' ' || c == '\t' || c == '\n' || c == ',') c = '_';
    }
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());  // the same package for the same deck
  for (const auto& name : names) {
    if (!out.empty()) out += ' ';
    out += name;
  }
  return out;
}

// The bytes of one media file, when it is a plain file within the limits.
std::optional<std::string> media_file_bytes(const std::filesystem::path& dir, const std::string& name,
                                            std::uint64_t& budget_left) {
  auto warn = [&](const char* why) {
    std::fprintf(stderr, "apkg export: media file %s left out: %s\n", debug_quoted(name).c_str(), why);
    return std::nullopt;
  };
  auto safe = safe_media_name(name);
  // A name that cleaning would change is refused, not renamed, since the note's field refers to it
  // by the original name. The check comes before the join because an absolute name would replace
  // the directory in it.
  if (!safe || *safe != name) return warn("not a plain file name");
  std::error_code error;
  auto path = dir / name;
  // Looks at the entry itself without following links, so a symbolic link is not a regular file
  // here and is left out.
  auto status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return warn("missing or not a plain file");
  auto size = std::filesystem::file_size(path, error);
  if (error) return warn("unreadable");
  if (size > kMaxMediaFileBytes) return warn("larger than the per-file limit");
  if (size > budget_left) return warn("over the export's media budget");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) return warn("unreadable");
  std::string data = bytes.str();
  // The file may have grown since its size was asked for. Checking the bytes really read also
  // keeps the unsigned budget from wrapping around in the subtraction.
  if (data.size() > budget_left) return warn("over the export's media budget");
  budget_left -= data.size();
  return data;
}

// An imported cloze card's back is its front followed by a blank line and
// the extra text; only that extra belongs in Back Extra.
std::string cloze_back_extra(const Card& card) {
  std::string_view back = card.back_content;
  // Front "Q" with back "Q\n\nmore" gives "more", and a back equal to the front gives an empty
  // text. A back that does not begin with the front is kept whole.
  if (!back.starts_with(card.front_content)) return card.back_content;
  back.remove_prefix(card.front_content.size());
  while (!back.empty() && back.front() == '\n') back.remove_prefix(1);
  return std::string(back);
}

// Cards show deletions whatever their type: the editor writes numbered
// clozes into a basic card too.
bool shows_clozes(const Card& card) {
  if (card.card_type == "cloze") return true;
  if (card.card_type == "image_occlusion") return false;
  return !cloze_card_ords(number_clozes_for_anki(card.front_content)).empty();
}

}  // namespace

ApkgExportNote export_note_for(const Card& card) {
  if (card.card_type == "image_occlusion") {
    // An occlusion card without an occlusion note falls through. shows_clozes() returns false for
    // its type, so it ends up as a Basic note.
    if (auto occlusion = occlusion_export_note(card)) return std::move(*occlusion);
  }
  if (shows_clozes(card)) {
    return ApkgExportNote{card.front_content, cloze_back_extra(card), "", card.id, ApkgNoteKind::Cloze};
  }
  return ApkgExportNote{card.front_content, card.back_content, "", card.id, ApkgNoteKind::Basic};
}

Result<std::string> ExportService::export_apkg(const std::string& deck_id, const std::string& media_dir,
                                               const CivilDateTime& now) const {
  auto deck = store::DeckRepo(conn_).find_by_id(deck_id);
  if (!deck) return fail(deck.error());
  if (!*deck) return fail(TravikError::invalid_input("Deck not found: " + deck_id));
  auto cards = store::CardRepo(conn_).find_by_deck(deck_id);
  if (!cards) return fail(cards.error());

  ApkgExport model;
  model.stored_deck_id = deck_id;
  model.deck_name = (*deck)->name;
  model.deck_description = (*deck)->description.value_or("");
  model.notes.reserve(cards->size());
  auto as_html = [](const std::string& text) { return anki_field_html(text).html; };
  for (const Card& card : *cards) {
    ApkgExportNote note = export_note_for(card);
    if (note.kind == ApkgNoteKind::Cloze) {
      // Has to run before the HTML conversion: the numbered text is in stored form too and needs
      // the same conversion as the front it replaces.
      if (auto numbered = numbered_cloze_text(conn_, card)) note.text = std::move(*numbered);
    }
    if (note.kind != ApkgNoteKind::Occlusion) {  // its documents are data, not text
      note.text = as_html(note.text);
      note.back = as_html(note.back);
    }
    note.tags = anki_tags_of(conn_, card);
    model.notes.push_back(std::move(note));
  }
  if (!media_dir.empty()) {
    std::uint64_t budget_left = kMaxExportMediaBytes;
    for (const auto& name : collect_media_names(*cards)) {
      // The budget shrinks only by files that were packed. With 10 bytes left, a 12-byte file is
      // skipped, and an 8-byte file after it still fits and leaves 2.
      if (auto data = media_file_bytes(media_dir, name, budget_left)) model.media.push_back({name, std::move(*data)});
    }
  }
  return write_apkg_bytes(model, to_unix_seconds(now));
}

}  // namespace travik::packages
