/*
 * Builds the scheduling side of a store card from the package alone. The card starts as new, takes
 * the columns of the note's first Anki card if the package has them, and falls back to new when
 * they fail the check. The history of the linked Anki cards is then replayed against that card.
 * Problems are gathered as error texts and do not stop the card.
 */
#include "core/packages/services/scheduled_card.h"

#include <fmt/format.h>

#include <utility>

#include "core/packages/services/imported_schedule.h"

namespace travik::packages {

namespace {

// The card's scheduling columns from the Anki card of ordinal 0; values the
// scheduler cannot work with make it a new card, with an error saying why.
void apply_schedule(const ParsedApkg& parsed, const AnkiNote& note, ScheduledCard& scheduled) {
  Card& card = scheduled.card;
  std::string key = card_key(note.id, 0);
  // Looked up apart from the schedule, so a card without a schedule still gets its flag.
  if (auto flag = parsed.card_flags.find(key); flag != parsed.card_flags.end()) card.flag = flag->second;
  auto found = parsed.schedules.find(key);
  if (found == parsed.schedules.end()) return;
  const ScheduleData& s = found->second;
  card.card_state = s.card_state;
  card.due_date = s.due_date;
  card.due_timestamp = s.due_timestamp;
  card.last_review = s.last_review;
  card.ease_factor = s.ease_factor;
  card.interval = s.interval;
  card.repetitions = s.reps;
  card.lapses = s.lapses;
  card.suspended = s.suspended ? 1 : 0;
  card.learning_step = s.remaining_steps;
  // Checked once all columns are copied, since the check reads the whole card.
  if (auto problem = schedule_problem(card)) {
    scheduled.errors.push_back(
        fmt::format("Note {} (mid={}): {}; imported as a new card", note.id, note.mid, *problem));
    reset_to_new(card);
  }
}

// The Anki cards of the note that the one store card stands for.
std::vector<std::int64_t> linked_anki_cards(const ParsedApkg& parsed, const AnkiNote& note, NoteKind kind,
                                            const CardContent& content) {
  std::vector<std::int64_t> linked;
  // One ordinal may map to several Anki card ids, and all are linked. Ordinals absent from the
  // package add nothing.
  for (std::int32_t ord : linked_ordinals(kind, content.cloze_numbers)) {
    auto ids = parsed.card_ids.find(card_key(note.id, ord));
    if (ids != parsed.card_ids.end()) linked.insert(linked.end(), ids->second.begin(), ids->second.end());
  }
  return linked;
}

}  // namespace

ScheduledCard schedule_card(const ParsedApkg& parsed, const HistoryReplay& replay, const std::string& user_id,
                            const AnkiNote& note, NoteKind kind, const CardContent& content, std::string card_id) {
  ScheduledCard scheduled;
  scheduled.card.id = std::move(card_id);
  scheduled.card.card_state = "new";
  apply_schedule(parsed, note, scheduled);
  scheduled.anki_cards = linked_anki_cards(parsed, note, kind, content);
  // Has to follow both steps above: it takes the linked ids and the card with its checked
  // schedule.
  auto replayed = replay.replay(scheduled.anki_cards, user_id, scheduled.card);
  scheduled.training = std::move(replayed.training);
  if (replayed.error) scheduled.errors.push_back(std::move(*replayed.error));
  return scheduled;
}

}  // namespace travik::packages
