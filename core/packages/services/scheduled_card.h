// The scheduling half of the card an Anki note becomes, worked out ahead of
// the writes: the schedule of the note's first Anki card, checked, then the
// card's review history replayed onto it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/note_card_content.h"
#include "core/store/types/card.h"

namespace travik::packages {

struct ScheduledCard {
  Card card;                                // id, flag and scheduling columns; the writer fills in the rest
  std::vector<std::int64_t> anki_cards;     // the note's Anki cards it stands for
  HistoryReplay::TrainingRecords training;  // its replayed history, for the fit
  std::vector<std::string> errors;          // for the result's errors, in order
};

// Reads only the package and the replay (with its preferences loaded), so
// it may run on any thread.
ScheduledCard schedule_card(const ParsedApkg& parsed, const HistoryReplay& replay, const std::string& user_id,
                            const AnkiNote& note, NoteKind kind, const CardContent& content, std::string card_id);

}  // namespace travik::packages
