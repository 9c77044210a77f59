/*
 * Queued cards go out in one insert, and the import's counters and lookup maps change only for
 * cards that insert accepted. add() fills two parallel vectors and flushes when they reach the
 * size of one insert; a smaller remainder stays queued until the caller runs flush(). If the joint
 * insert fails, the same cards are tried singly.
 */
#include "core/packages/services/card_batch.h"

#include <algorithm>
#include <utility>

#include "core/packages/services/note_import.h"
#include "core/store/repos/card_repo.h"

namespace travik::packages {

void CardBatch::add(ImportContext& context, Card card, Source source) {
  cards_.push_back(std::move(card));
  sources_.push_back(std::move(source));
  if (cards_.size() == store::CardRepo::kMaxCardsPerInsert) flush(context);
}

void CardBatch::flush(ImportContext& context) {
  if (cards_.empty()) return;
  if (store::CardRepo(context.conn).create_many(cards_)) {
    for (std::size_t i = 0; i < cards_.size(); ++i) written(context, cards_[i], sources_[i]);
  } else {
    // The batch wrote nothing; write its cards alone to find the failing ones.
    write_one_by_one(context);
  }
  cards_.clear();
  sources_.clear();
}

void CardBatch::written(ImportContext& context, const Card& card, Source& source) {
  context.replay.keep(std::move(source.training));
  for (std::int64_t anki_card : source.anki_cards) context.maps.card_ids[anki_card] = card.id;
  ++context.result.cards_imported;
  // Never fewer than the one card made, even for a note the package gave no card.
  auto behind = context.maps.anki_cards_per_note.find(source.note->id);
  // A note with 3 Anki cards behind it adds 3 here; a missing entry or a count of 0 adds 1.
  context.result.source_cards +=
      std::max<std::uint32_t>(1, behind == context.maps.anki_cards_per_note.end() ? 0 : behind->second);
  ++context.maps.card_counts[card.deck_id];
}

void CardBatch::write_one_by_one(ImportContext& context) {
  const store::CardRepo repo(context.conn);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    if (auto created = repo.create(cards_[i]); !created) {
      // The loop goes on after a failure, so one bad card does not hold back those behind it.
      report_note_failure(context, *sources_[i].note, created.error());
    } else {
      written(context, cards_[i], sources_[i]);
    }
  }
}

}  // namespace travik::packages
