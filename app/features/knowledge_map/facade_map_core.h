// MapCore over the application's facade, read afresh at each call. No Qt:
// the benchmarks use it as the application does.
#pragma once

#include <functional>
#include <memory>

#include "core/facade/travik_database.h"
#include "map_core.h"

namespace travik::features::knowledge_map {

// The figures' read binds one SQL placeholder per id, and SQLite refuses a
// statement with more than its limit (250,000 on Debian 12): a cluster's
// cards are fetched in slices of this many ids, so a cluster of any size
// loads.
inline constexpr std::size_t kIdsPerSearch = 5000;

class FacadeMapCore final : public MapCore {
 public:
  // The current facade, or null while no database is open.
  using Source = std::function<std::shared_ptr<facade::TravikDatabase>()>;
  explicit FacadeMapCore(Source core) : core_(std::move(core)) {}

  bool available() const override { return core_ && core_(); }
  CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiTopicInsight>> topic_insights(const std::string& user_id,
                                                                  const std::optional<std::string>& scope) override;
  CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiDeckWeakness>> weak_decks(const std::string& user_id) override;
  CoreResult<std::vector<double>> fsrs_parameters(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiCard>> deck_cards(const std::string& deck_id) override;
  CoreResult<std::vector<std::string>> card_ids_by_index(const std::string& user_id,
                                                         const std::optional<std::string>& topic,
                                                         bool untagged_only) override;
  CoreResult<std::vector<facade::FfiCard>> cards_by_ids(const std::string& user_id,
                                                        const std::vector<std::string>& ids) override;

 private:
  Source core_;
};

}  // namespace travik::features::knowledge_map
