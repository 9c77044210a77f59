// What one Anki import keeps while it writes: the maps from Anki ids to the
// store's new ids, and the context each step of the persistence shares.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "core/packages/anki_records.h"
#include "core/packages/import_records.h"
#include "core/packages/model_style.h"
#include "core/packages/services/sorted_ids.h"
#include "core/store/sqlite.h"

namespace travik::packages {

class HistoryReplay;
class MediaMentions;

struct ImportMaps {
  std::unordered_map<std::int64_t, std::string> note_type_ids;  // Anki note type id -> store id
  std::unordered_map<std::int64_t, ModelStyle> styles;          // Anki note type id -> style hints
  std::unordered_map<std::int64_t, std::string> deck_ids_by_anki_deck;
  std::map<std::string, std::string> deck_ids_by_name;                  // full deck name -> store id
  std::unordered_map<std::string, std::string> tag_ids;                 // tag name -> store id
  std::unordered_map<std::int64_t, std::string> card_ids;               // Anki card id -> store card id
  std::unordered_map<std::string, std::int32_t> card_counts;            // store deck id -> cards created
  std::unordered_map<std::int64_t, std::uint32_t> anki_cards_per_note;  // Anki note id -> its cards in the package
  // Media file names the imported notes' fields refer to (their cards' are
  // the mentions' named()).
  std::set<std::string> referenced_media;
};

// Borrowed for the length of one persist_apkg call.
struct ImportContext {
  store::Connection conn;
  const ParsedApkg& parsed;
  const std::string& user_id;
  const std::string& now;  // created_at and updated_at of every new row
  ImportMaps& maps;
  ImportResult& result;
  HistoryReplay& replay;
  const SortedIds& note_ids;           // note i of the package takes id i
  const SortedIds& card_ids;           // and its card likewise
  std::optional<std::size_t> workers;  // threads for the pure work; chosen from the cores when absent
  MediaMentions& mentions;             // the media the cards name that did not arrive
};

}  // namespace travik::packages
