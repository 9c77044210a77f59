/*
 * Settles which of two versions of a record is kept. The content comparison builds one tuple per
 * version and compares them field by field; its result is passed to incoming_wins, which uses it
 * only when the instants are equal. The comparison is strict, so identical content never outranks
 * what is stored.
 */
#include "core/sync/version_order.h"

#include <tuple>

namespace travik::sync {

namespace {

auto schedule_key(const SyncSchedule& s) {
  return std::tuple(s.due_timestamp.value_or(""), s.last_review.value_or(""), s.learning_step, s.repetitions,
                    s.ease_factor, s.suspended, s.buried);
}

// Plain fields are tied by reference, so the key must not outlive `card`; an absent due date ranks
// the same as an empty one.
auto card_key(const SyncCard& card, const SyncSchedule& schedule) {
  return std::tuple_cat(std::tie(card.deck_id, card.front_content, card.back_content, card.card_type, card.card_state,
                                 card.stability, card.difficulty, card.interval, card.lapses),
                        std::tuple(card.due_date.value_or("")), schedule_key(schedule));
}

}  // namespace

bool content_outranks(const SyncDeck& incoming, const SyncDeck& stored) {
  const auto a = std::tuple(incoming.name, incoming.description, incoming.parent_id.value_or(""), incoming.user_id);
  const auto b = std::tuple(stored.name, stored.description, stored.parent_id.value_or(""), stored.user_id);
  return a > b;
}

bool content_outranks(const SyncCard& incoming, const SyncCard& stored) {
  const SyncSchedule stored_schedule = stored.schedule.value_or(SyncSchedule{});
  // Lending the stored schedule to an incoming card without one makes those fields equal, leaving
  // the content fields to decide.
  return card_key(incoming, incoming.schedule.value_or(stored_schedule)) > card_key(stored, stored_schedule);
}

bool incoming_wins(std::optional<double> incoming_instant, std::optional<double> stored_instant,
                   bool incoming_content_outranks) {
  if (!incoming_instant) return false;
  // With an unreadable stored stamp, an incoming instant of 2460000.5 is compared with 0 and wins.
  const double stored = stored_instant.value_or(0.0);
  if (*incoming_instant != stored) return *incoming_instant > stored;
  return incoming_content_outranks;
}

}  // namespace travik::sync
