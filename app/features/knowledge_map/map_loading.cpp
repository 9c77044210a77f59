/*
 * Reads a cluster map or one cluster's detail through a MapCore and shapes it into plain records.
 * A map load goes from load_map_data to map_roots; a picked node goes through detail_target to
 * build_detail, which gathers the decay and the deck list before handing over to one builder per
 * kind. Reads that the result rests on return their error at once, while reads that only enrich it
 * may fail and leave those figures empty. Nothing is kept between calls, so the caller carries
 * MapData and DetailTarget from step to step.
 */
#include "map_loading.h"

#include <algorithm>
#include <map>

#include "card_set_stats.h"
#include "name_order.h"

namespace travik::features::knowledge_map {
namespace {

constexpr char kUnknownDeck[] = "Unknown deck";

// Fills the row by position, so the values must stay in the order in which ClusterDetailRow
// declares its fields.
ClusterDetailRow stats_row(std::string id, std::string label, const CardSetStats& stats, Handoff filter) {
  return {std::move(id), std::move(label), stats.count,      stats.recall,
          stats.mastery, stats.weak_count, std::move(filter)};
}

std::vector<ClusterDetailRow> rows_by_deck(const std::vector<facade::FfiCard>& cards,
                                           const std::map<std::string, std::string>& deck_names, int64_t now,
                                           double decay) {
  std::map<std::string, std::vector<facade::FfiCard>> groups;
  for (const auto& card : cards) groups[card.deck_id].push_back(card);
  std::vector<std::pair<std::string, ClusterDetailRow>> keyed;
  for (const auto& [deck_id, group] : groups) {
    const auto name = deck_names.find(deck_id);
    std::string label = name == deck_names.end() ? kUnknownDeck : name->second;
    keyed.emplace_back(name_key(label),
                       stats_row(deck_id, std::move(label), card_set_stats(group, now, decay), deck_handoff(deck_id)));
  }
  // Largest group first, then by name key. The sort is stable and the groups come out of the map
  // by deck id, so decks with equal count and equal key keep id order and the list doesn't shuffle
  // between loads.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second.card_count != b.second.card_count) return a.second.card_count > b.second.card_count;
    return a.first < b.first;
  });
  std::vector<ClusterDetailRow> rows;
  for (auto& [key, row] : keyed) rows.push_back(std::move(row));
  return rows;
}

// Sets only what can be computed from cards; average time and the due, new and learning counts
// stay unset unless the calling builder adds them.
void fill_from_stats(ClusterDetail& detail, const CardSetStats& stats) {
  detail.card_count = stats.count;
  detail.recall = stats.recall;
  detail.mastery = stats.mastery;
  detail.avg_difficulty = stats.avg_difficulty;
  detail.weak_count = stats.weak_count;
}

CoreResult<ClusterDetail> topic_detail(MapCore& core, const std::string& user_id, const std::string& topic,
                                       const std::map<std::string, std::string>& deck_names, int64_t now,
                                       double decay) {
  // Both reads must succeed, since the figures and the per-deck rows are computed from these same
  // cards.
  auto ids = core.card_ids_by_index(user_id, topic, false);
  if (!ids) return std::unexpected(ids.error());
  auto cards = core.cards_by_ids(user_id, *ids);
  if (!cards) return std::unexpected(cards.error());
  ClusterDetail detail;
  detail.kind = ClusterDetail::Kind::Topic;
  detail.key = topic;
  detail.title = topic;
  fill_from_stats(detail, card_set_stats(*cards, now, decay));
  // The insights supply only the average time, so a failed read, a missing topic or a time of 0
  // leaves it unset and the detail still opens.
  if (const auto insights = core.topic_insights(user_id, std::nullopt)) {
    const auto match = std::find_if(insights->begin(), insights->end(),
                                    [&](const facade::FfiTopicInsight& i) { return i.topic == topic; });
    if (match != insights->end() && match->avg_time_ms > 0.0) detail.avg_time_ms = match->avg_time_ms;
  }
  detail.rows_title = "In each deck";
  detail.rows_empty_message = "No cards indexed under this topic yet.";
  detail.rows = rows_by_deck(*cards, deck_names, now, decay);
  detail.browse_filter = topic_handoff(topic);
  return detail;
}

void deck_rows(ClusterDetail& detail, MapCore& core, const std::string& user_id, const std::string& deck_id,
               const std::vector<facade::FfiDeck>& decks) {
  detail.rows_title = "Topics in this deck";
  detail.rows_empty_message = "No topics indexed in this deck yet.";
  // Topic rows win. A failed read and an empty list both fall through to the sub-decks below.
  const auto topics = core.topic_insights(user_id, deck_id);
  if (topics && !topics->empty()) {
    for (const auto& t : *topics) {
      detail.rows.push_back({"topic:" + t.topic, t.topic, t.card_count, t.avg_retrievability, std::nullopt,
                             t.weak_count, topic_handoff(t.topic)});
    }
    return;
  }
  for (const auto& d : decks) {
    // Direct children only, and those without cards are left out; a deck nested two levels down
    // gets no row of its own.
    if (d.parent_id != deck_id || d.card_count <= 0) continue;
    // Deck rows carry mastery and no recall, the reverse of the topic rows above. The percentage
    // becomes a fraction, so 80 is stored as 0.8.
    detail.rows.push_back({d.id, d.name, d.card_count, std::nullopt, d.mastery_pct / 100.0, 0, deck_handoff(d.id)});
  }
  if (!detail.rows.empty()) {
    detail.rows_title = "Decks inside";
    detail.rows_empty_message = "This deck has no sub-decks.";
  }
}

ClusterDetail deck_detail(MapCore& core, const std::string& user_id, const std::string& deck_id,
                          const std::string& label, const std::vector<facade::FfiDeck>& decks, int64_t now,
                          double decay) {
  const auto deck = std::find_if(decks.begin(), decks.end(), [&](const facade::FfiDeck& d) { return d.id == deck_id; });
  const bool found = deck != decks.end();
  // A failed card read counts as an empty set, so the detail still opens with what the deck list
  // knows.
  const auto cards = core.deck_cards(deck_id);
  const CardSetStats stats = card_set_stats(cards ? *cards : std::vector<facade::FfiCard>{}, now, decay);
  ClusterDetail detail;
  detail.kind = ClusterDetail::Kind::Deck;
  detail.key = deck_id;
  fill_from_stats(detail, stats);
  detail.title = found ? deck->name : label;
  // The deck's own record replaces the count and mastery computed from the cards; recall,
  // difficulty and weak count keep the card-based values. For a deck no longer in the list, the
  // due, new and learning counts stay unset.
  if (found) {
    detail.card_count = deck->card_count;
    detail.mastery = deck->mastery_pct / 100.0;
    detail.due_count = deck->due_count;
    detail.new_count = deck->new_count;
    detail.learning_count = deck->learning_count;
  }
  deck_rows(detail, core, user_id, deck_id, decks);
  detail.browse_filter = deck_handoff(deck_id);
  return detail;
}

CoreResult<ClusterDetail> uncategorized_detail(MapCore& core, const std::string& user_id, int64_t now, double decay) {
  auto ids = core.card_ids_by_index(user_id, std::nullopt, true);
  if (!ids) return std::unexpected(ids.error());
  const auto cards = core.cards_by_ids(user_id, *ids);
  if (!cards) return std::unexpected(cards.error());
  ClusterDetail detail;
  detail.kind = ClusterDetail::Kind::Pending;
  detail.key = kUncategorizedKey;
  detail.title = "Not yet categorized";
  fill_from_stats(detail, card_set_stats(*cards, now, decay));
  detail.rows_title = "Status";
  detail.rows_empty_message = "Indexing runs automatically while Insights is open \u2014 check back in a moment.";
  // The ids are moved out here, so this has to come after cards_by_ids has read them.
  detail.browse_filter = card_ids_handoff(std::move(*ids));
  return detail;
}

}  // namespace

CoreResult<MapData> load_map_data(MapCore& core, const std::string& user_id,
                                  const std::optional<std::vector<facade::FfiDeckWeakness>>& shared_weak_decks) {
  auto status = core.kb_index_status(user_id);
  if (!status) return std::unexpected(status.error());
  MapData data;
  data.status = *status;
  // One indexed card is enough: 1 of 480 already switches the whole map from decks to topics.
  data.indexed = status->indexed >= 1;
  if (data.indexed) {
    const auto insights = core.topic_insights(user_id, std::nullopt);
    if (!insights) return std::unexpected(insights.error());
    for (const auto& insight : *insights) data.clusters.push_back(topic_cluster(insight));
    return data;
  }
  const auto decks = core.decks(user_id);
  if (!decks) return std::unexpected(decks.error());
  if (shared_weak_decks) {
    data.clusters = deck_clusters(*decks, *shared_weak_decks);
    return data;
  }
  const auto weak = core.weak_decks(user_id);
  data.clusters = deck_clusters(*decks, weak ? *weak : std::vector<facade::FfiDeckWeakness>{});
  return data;
}

std::vector<MapNode> map_roots(const MapData& data) {
  std::vector<MapNode> roots = build_tree(normalise(data.clusters));
  // With 120 of 480 cards indexed the extra node counts 360; once the two figures are equal it is
  // not added. It is appended after build_tree, so it takes no part in the tree's grouping.
  if (data.indexed && data.status.indexed < data.status.total) {
    roots.push_back(uncategorized_node(static_cast<int64_t>(data.status.total) - data.status.indexed));
  }
  return roots;
}

DetailTarget detail_target(const std::string& key, bool uncategorized, bool indexed) {
  // Tested before the key is looked at, and the key is dropped, so a topic whose text equals
  // kUncategorizedKey still opens as a topic.
  if (uncategorized) return {DetailTarget::Kind::Uncategorized, {}};
  return {indexed ? DetailTarget::Kind::Topic : DetailTarget::Kind::Deck, key};
}

CoreResult<ClusterDetail> build_detail(MapCore& core, const std::string& user_id, const DetailTarget& target,
                                       const std::string& label, int64_t now_unix) {
  const auto weights = core.fsrs_parameters(user_id);
  // Missing weights are no error: the figures are then computed with the default decay.
  const double decay = weights ? decay_from_weights(*weights) : kDefaultDecay;
  // Needed by all three kinds, so a failure here ends even an uncategorized detail, which doesn't
  // use the names.
  const auto decks = core.decks(user_id);
  if (!decks) return std::unexpected(decks.error());
  std::map<std::string, std::string> deck_names;
  for (const auto& d : *decks) deck_names[d.id] = d.name;
  switch (target.kind) {
    case DetailTarget::Kind::Topic: return topic_detail(core, user_id, target.key, deck_names, now_unix, decay);
    case DetailTarget::Kind::Deck: return deck_detail(core, user_id, target.key, label, *decks, now_unix, decay);
    case DetailTarget::Kind::Uncategorized: return uncategorized_detail(core, user_id, now_unix, decay);
  }
  // Reached only if kind holds a value outside the enum.
  return std::unexpected(std::string("Unknown cluster"));
}

}  // namespace travik::features::knowledge_map
