// Last write wins between two versions of one deck or card. The later
// instant wins. At the same instant the greater content wins, compared
// field by field in the order below (texts bytewise, numbers by value), so
// every device, and a cloud copy that keeps versions the same way, settles a
// tie alike whichever version it saw first.
#pragma once

#include <optional>

#include "core/sync/sync_records.h"

namespace travik::sync {

// Decks: name, description, parent (none as ""), user.
bool content_outranks(const SyncDeck& incoming, const SyncDeck& stored);

// Cards: deck, front, back, type, state, stability, difficulty, interval,
// lapses, due day (none as ""), then the schedule: due moment and last
// review (none as ""), learning step, repetitions, ease factor, suspended,
// buried. An incoming card without a schedule is compared with the stored
// card's schedule, which it keeps.
bool content_outranks(const SyncCard& incoming, const SyncCard& stored);

// Instants are julianday numbers; a stored instant that cannot be read
// counts as 0, an incoming one that cannot be read never wins.
bool incoming_wins(std::optional<double> incoming_instant, std::optional<double> stored_instant,
                   bool incoming_content_outranks);

}  // namespace travik::sync
