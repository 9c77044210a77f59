// The rows that cross between the store and the cloud copy: what a push
// sends (every payload carries its updated_at, moved to the server's clock)
// and what a pull reads back (its stamps moved back to this computer's).
// Reading is strict: a row without a required member, or with one of the
// wrong type, fails the whole page, so nothing of it is applied.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <expected>
#include <map>
#include <vector>

#include "core/facade/sync_types.h"
#include "stamp_shift.h"

namespace travik::features::sync {

QJsonObject deck_payload(const facade::FfiSyncDeck& deck, const QString& user_id, const StampShift& stamps);
QJsonObject card_payload(const facade::FfiSyncCard& card, const QString& user_id, const StampShift& stamps);
QJsonObject card_state_payload(const facade::FfiSyncCard& card, const QString& user_id, const StampShift& stamps);
QJsonObject tombstone_payload(const facade::FfiSyncTombstone& tombstone, const QString& user_id,
                              const StampShift& stamps);

// The columns a pull selects from each table; each ends with the server's
// change number "seq".
extern const char* const kDeckColumns;
extern const char* const kCardColumns;
extern const char* const kCardStateColumns;
extern const char* const kTombstoneColumns;

template <class Row>
struct Numbered {
  Row row;
  qint64 seq = 0;
};

// The content of a card row and its schedule row, read apart.
struct RemoteCard {
  QString id, deck_id, front, back, card_type, updated_at;
};
struct RemoteCardState {
  QString card_id, updated_at;
  facade::FfiSyncCard schedule;  // card_state, stability ... and the schedule columns
};

using PageError = QString;

std::expected<std::vector<Numbered<facade::FfiSyncDeck>>, PageError> read_decks(const QJsonArray& rows,
                                                                                const QString& user_id,
                                                                                const StampShift& stamps);
std::expected<std::vector<Numbered<RemoteCard>>, PageError> read_cards(const QJsonArray& rows,
                                                                       const StampShift& stamps);
std::expected<std::vector<Numbered<RemoteCardState>>, PageError> read_card_states(const QJsonArray& rows,
                                                                                  const StampShift& stamps);
std::expected<std::vector<Numbered<facade::FfiSyncTombstone>>, PageError> read_tombstones(const QJsonArray& rows,
                                                                                          const StampShift& stamps);

// A card as the store applies it: its content with its schedule, when the
// cloud holds one (otherwise a new card), stamped with the later of the two.
facade::FfiSyncCard fused_card(const RemoteCard& card, const RemoteCardState* state);

}  // namespace travik::features::sync
