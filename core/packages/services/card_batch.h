// The cards of imported notes, written a batch at a time.
//
// The store's full-text index writes out the entries it holds at the start
// of every statement that adds to it, so one insert per card would cost an
// index write per card; a batch of cards in one insert costs one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/import_state.h"
#include "core/store/types/card.h"

namespace travik::packages {

class CardBatch {
 public:
  // What the import keeps of a card until it is written.
  struct Source {
    const AnkiNote* note;                     // the note the card stands for
    std::vector<std::int64_t> anki_cards;     // the note's Anki cards it replaces
    HistoryReplay::TrainingRecords training;  // its replayed history, for the fit
  };

  // Queues the card; writes the batch once it is full.
  void add(ImportContext& context, Card card, Source source);

  // Writes the queued cards. A card that cannot be written fails its note
  // (counted and reported in the result); the others are written.
  void flush(ImportContext& context);

 private:
  void written(ImportContext& context, const Card& card, Source& source);
  void write_one_by_one(ImportContext& context);

  std::vector<Card> cards_;
  std::vector<Source> sources_;  // sources_[i] is cards_[i]'s
};

}  // namespace travik::packages
