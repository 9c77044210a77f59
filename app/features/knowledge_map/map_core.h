// The few core reads the knowledge map uses. The application passes the
// facade behind it (FacadeMapCore); tests pass a fake. Every call may run
// on a worker thread, so an implementation must be callable from any
// thread. Failures carry the text the user sees.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/audit_types.h"
#include "core/facade/deck_types.h"
#include "core/facade/kb_index_types.h"
#include "core/facade/types.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::knowledge_map {

inline constexpr const char* kNoDatabase = app::kDatabaseNotInitialized;

template <class T>
using CoreResult = std::expected<T, std::string>;

class MapCore {
 public:
  virtual ~MapCore() = default;

  // False while no database is open.
  virtual bool available() const = 0;
  virtual CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) = 0;
  // All topics, or those of a deck and its sub-decks.
  virtual CoreResult<std::vector<facade::FfiTopicInsight>> topic_insights(const std::string& user_id,
                                                                          const std::optional<std::string>& scope) = 0;
  virtual CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) = 0;
  // The weak-spots report's weak decks (it may take a while).
  virtual CoreResult<std::vector<facade::FfiDeckWeakness>> weak_decks(const std::string& user_id) = 0;
  virtual CoreResult<std::vector<double>> fsrs_parameters(const std::string& user_id) = 0;
  virtual CoreResult<std::vector<facade::FfiCard>> deck_cards(const std::string& deck_id) = 0;
  // Cards labelled with exactly `topic`, or with `untagged_only` the cards
  // without a topic.
  virtual CoreResult<std::vector<std::string>> card_ids_by_index(const std::string& user_id,
                                                                 const std::optional<std::string>& topic,
                                                                 bool untagged_only) = 0;
  // The cards of `ids`, flagged or not, with the figures the detail uses
  // (deck, state, interval, due day, suspended, buried, leech, stability,
  // difficulty, lapses); their texts may be left empty.
  virtual CoreResult<std::vector<facade::FfiCard>> cards_by_ids(const std::string& user_id,
                                                                const std::vector<std::string>& ids) = 0;
};

}  // namespace travik::features::knowledge_map
