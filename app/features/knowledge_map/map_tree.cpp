/*
 * Turns the figures of topics or decks into scaled clusters, and those into a sorted tree of
 * nodes. topic_cluster and deck_clusters produce raw figures, normalise scales them against each
 * other, and build_tree files them by label. Since the time scale depends on the slowest cluster,
 * normalise has to be given the whole set at once. build_tree first grows a mutable NodeBuilder
 * tree, then nodes_of and node_of call each other down through it and total the counts on the way
 * back up. Nothing is kept between calls.
 */
#include "map_tree.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "name_order.h"

namespace travik::features::knowledge_map {
namespace {

constexpr char kSeparator[] = " > ";

// NaN fails both comparisons and comes back unchanged, so topic_cluster runs its inputs through
// finite_or_zero first.
double clamp01(double x) {
  if (x <= 0.0) return 0.0;
  if (x > 1.0) return 1.0;
  return x;
}

// 0 when nothing is known: NaN never reaches a colour or a sum.
double finite_or_zero(double x) { return std::isfinite(x) ? x : 0.0; }

struct Payload {
  std::string cluster_key;
  int64_t card_count = 0;
  int64_t weak_count = 0;
  HeatSeverities severities;
};

// One name in the tree under construction. It can hold a payload and children at once, when one
// label is the start of another ("Bio" and "Bio > Cells"). child_order keeps the order of first
// appearance, which the sorted map loses; it decides between siblings that sort_siblings finds
// equal.
struct NodeBuilder {
  std::vector<std::string> child_order;
  std::map<std::string, std::unique_ptr<NodeBuilder>> children;
  std::optional<Payload> payload;

  NodeBuilder& child(const std::string& name) {
    auto& slot = children[name];
    if (!slot) {
      slot = std::make_unique<NodeBuilder>();
      child_order.push_back(name);
    }
    return *slot;
  }
};

// Card-weighted mean of two clusters: 0.2 over 10 cards and 0.8 over 30 give (2 + 24) / 40 = 0.65.
// The total is at least 1, so two clusters without cards mix to 0 instead of dividing by zero.
HeatSeverities mix(const HeatSeverities& a, int64_t a_cards, const HeatSeverities& b, int64_t b_cards) {
  const double total = static_cast<double>(std::max<int64_t>(1, a_cards + b_cards));
  auto blend = [&](double x, double y) { return (x * a_cards + y * b_cards) / total; };
  return {blend(a.difficulty, b.difficulty), blend(a.time_cost, b.time_cost), blend(a.lapses, b.lapses),
          blend(a.coverage, b.coverage)};
}

void merge_into(std::optional<Payload>& slot, const MapClusterInput& cluster) {
  if (!slot) {
    slot = Payload{cluster.key, cluster.card_count, cluster.weak_count, cluster.severities};
    return;
  }
  // The severities go first: their weight is the card count from before this cluster is added.
  slot->severities = mix(slot->severities, slot->card_count, cluster.severities, cluster.card_count);
  slot->card_count += cluster.card_count;
  slot->weak_count += cluster.weak_count;
}

std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& name : path) {
    if (!out.empty()) out += kSeparator;
    out += name;
  }
  return out;
}

MapNode leaf(std::string id, std::string name, const Payload& payload) {
  MapNode node;
  node.id = std::move(id);
  node.name = std::move(name);
  node.cluster_key = payload.cluster_key;
  node.card_count = payload.card_count;
  node.weak_count = payload.weak_count;
  node.severities = payload.severities;
  return node;
}

std::vector<MapNode> nodes_of(const NodeBuilder& builder, std::vector<std::string>& path);

// `path` must already end with `name`, because the id is the whole path joined. A builder with
// only a payload becomes a leaf; one with children becomes a group whose figures come from those
// children.
MapNode node_of(const std::string& name, const NodeBuilder& builder, std::vector<std::string>& path) {
  std::vector<MapNode> children = nodes_of(builder, path);
  const std::string id = joined(path);
  // A group's own cards move into a "General" child, so its count stays the sum of its children:
  // "Bio" with 5 cards and "Bio > Cells" with 12 give Cells 12, General 5 and Bio 17. The children
  // were sorted before General joined them, hence the second sort.
  if (builder.payload && !children.empty()) {
    children.push_back(leaf(id + kSeparator + "General", "General", *builder.payload));
    sort_siblings(children);
  }
  if (children.empty() && builder.payload) return leaf(id, name, *builder.payload);
  MapNode node;
  node.id = id;
  node.name = name;
  for (const auto& child : children) {
    node.card_count += child.card_count;
    node.weak_count += child.weak_count;
  }
  node.severities = weighted_severities(children, 1);
  node.children = std::move(children);
  return node;
}

std::vector<MapNode> nodes_of(const NodeBuilder& builder, std::vector<std::string>& path) {
  std::vector<MapNode> nodes;
  nodes.reserve(builder.child_order.size());
  for (const auto& name : builder.child_order) {
    // Pushed before the call and popped after it, so the ids below include this name and the next
    // sibling starts from the parent's path again.
    path.push_back(name);
    nodes.push_back(node_of(name, *builder.children.at(name), path));
    path.pop_back();
  }
  sort_siblings(nodes);
  return nodes;
}

}  // namespace

ClusterRaw topic_cluster(const facade::FfiTopicInsight& insight) {
  ClusterRaw raw;
  raw.key = insight.topic;
  raw.label = insight.topic;
  raw.card_count = insight.card_count;
  raw.weak_count = insight.weak_count;
  // Maps 1..10 onto 0..1, so 5.5 gives 0.5. An unknown difficulty arrives as 0, falls below the
  // range and is clamped to 0.
  const double difficulty = clamp01((finite_or_zero(insight.avg_difficulty) - 1.0) / 9.0);
  // An unknown retrievability counts as 0 and so adds the full 0.3 to the rating; with 0.8 and a
  // difficulty of 5.5 the rating is 0.35 + 0.06 = 0.41.
  const double retrievability = clamp01(finite_or_zero(insight.avg_retrievability));
  raw.rating_severity = clamp01(0.7 * difficulty + 0.3 * (1.0 - retrievability));
  raw.raw_time = finite_or_zero(insight.avg_time_ms);
  const auto cards = static_cast<double>(insight.card_count);
  raw.struggle_severity = insight.card_count >= 1 ? insight.weak_count / cards : 0.0;
  // The share of new cards: 4 new out of 10 give 1 - 6/10 = 0.4. A topic without cards counts as
  // wholly uncovered.
  raw.coverage_severity = insight.card_count >= 1 ? 1.0 - (cards - insight.new_count) / cards : 1.0;
  return raw;
}

ClusterRaw deck_cluster(const facade::FfiDeck& deck, const facade::FfiDeckWeakness* weakness) {
  ClusterRaw raw;
  raw.key = deck.id;
  raw.label = deck.name;
  raw.card_count = deck.card_count;
  raw.weak_count = weakness ? weakness->weak_count : 0;
  // A mastery of 80 gives 0.2; an unknown one counts as 0 and gives the full 1.0.
  raw.rating_severity = 1.0 - finite_or_zero(deck.mastery_pct) / 100.0;
  raw.raw_time = deck.est_minutes;
  // Divides by the weakness entry's own total, not by the deck's card count; without an entry or
  // with a total of 0 the severity is 0.
  raw.struggle_severity =
      weakness && weakness->total_cards >= 1 ? static_cast<double>(weakness->weak_count) / weakness->total_cards : 0.0;
  const auto cards = static_cast<double>(deck.card_count);
  raw.coverage_severity = deck.card_count >= 1 ? 1.0 - (cards - deck.new_count) / cards : 1.0;
  return raw;
}

std::vector<ClusterRaw> deck_clusters(const std::vector<facade::FfiDeck>& decks,
                                      const std::vector<facade::FfiDeckWeakness>& weak_decks) {
  std::map<std::string, const facade::FfiDeckWeakness*> weak_by_deck;
  // emplace leaves an existing key alone. The pointers borrow from `weak_decks` and are used only
  // within this call.
  for (const auto& entry : weak_decks) weak_by_deck.emplace(entry.deck_id, &entry);
  std::vector<ClusterRaw> clusters;
  for (const auto& deck : decks) {
    if (deck.card_count <= 0) continue;
    const auto found = weak_by_deck.find(deck.id);
    clusters.push_back(deck_cluster(deck, found == weak_by_deck.end() ? nullptr : found->second));
  }
  return clusters;
}

std::vector<MapClusterInput> normalise(const std::vector<ClusterRaw>& clusters) {
  // Starting at 1 rules out a division by zero and leaves times alone when none exceeds 1. Times
  // of 30 and 60 become 0.5 and 1.
  double max_time = 1.0;
  for (const auto& c : clusters) max_time = std::max(max_time, c.raw_time);
  std::vector<MapClusterInput> out;
  out.reserve(clusters.size());
  for (const auto& c : clusters) {
    HeatSeverities s;
    s.time_cost = c.raw_time / max_time;
    // Struggle 0.25, rating 0.4 and time 0.5 give 0.05 + 0.2 + 0.15 = 0.4.
    s.difficulty = clamp01(0.2 * c.struggle_severity + (0.5 * c.rating_severity + 0.3 * s.time_cost));
    s.lapses = c.struggle_severity;
    s.coverage = c.coverage_severity;
    out.push_back({c.key, c.label, c.card_count, c.weak_count, s});
  }
  return out;
}

std::vector<std::string> label_path(const std::string& label) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    // Matches do not overlap: in "A > > B" the search resumes after the first separator, finds no
    // other, and the pieces are "A" and "> B".
    const std::size_t at = label.find(kSeparator, start);
    std::string piece =
        trim_spaces(std::string_view(label).substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    if (at == std::string::npos) break;
    start = at + std::char_traits<char>::length(kSeparator);
  }
  // With 18 pieces the first 15 stay and the last three are joined into the 16th. `rest` is copied
  // out before resize drops them.
  if (pieces.size() > kMaxPathDepth) {
    std::vector<std::string> rest(pieces.begin() + kMaxPathDepth - 1, pieces.end());
    pieces.resize(kMaxPathDepth - 1);
    pieces.push_back(joined(rest));
  }
  return pieces;
}

std::vector<MapNode> build_tree(const std::vector<MapClusterInput>& clusters) {
  NodeBuilder root;
  for (const auto& cluster : clusters) {
    const auto path = label_path(cluster.label);
    if (path.empty()) continue;
    NodeBuilder* at = &root;
    // Creates the names still missing on the way down; the cluster's payload lands on the last
    // one, where an equal path has perhaps left one already.
    for (const auto& name : path) at = &at->child(name);
    merge_into(at->payload, cluster);
  }
  std::vector<std::string> path;
  return nodes_of(root, path);
}

MapNode uncategorized_node(int64_t card_count) {
  MapNode node;
  node.id = kUncategorizedKey;
  node.name = "Uncategorized";
  node.cluster_key = kUncategorizedKey;
  node.card_count = card_count;
  node.kind = NodeKind::Uncategorized;
  return node;
}

void sort_siblings(std::vector<MapNode>& nodes) {
  // Each name is normalised once, not once per comparison.
  std::vector<std::pair<std::string, MapNode>> keyed;
  keyed.reserve(nodes.size());
  // The key is computed before emplace_back moves the node into the pair, so the name is still
  // there to read. `nodes` keeps its size, and its emptied slots are refilled in the new order
  // below.
  for (auto& node : nodes) keyed.emplace_back(name_key(node.name), std::move(node));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.second.card_count != b.second.card_count) return a.second.card_count > b.second.card_count;
    return a.first < b.first;
  });
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = std::move(keyed[i].second);
}

// A minimum of 1 makes an empty or cardless list come out as zeros. A larger one pulls small
// groups down: one node of 5 cards at 0.8 with a minimum of 10 gives 4 / 10 = 0.4.
HeatSeverities weighted_severities(const std::vector<MapNode>& nodes, int64_t minimum_divisor) {
  HeatSeverities sum;
  int64_t cards = 0;
  for (const auto& n : nodes) {
    const auto weight = static_cast<double>(n.card_count);
    sum.difficulty += weight * n.severities.difficulty;
    sum.time_cost += weight * n.severities.time_cost;
    sum.lapses += weight * n.severities.lapses;
    sum.coverage += weight * n.severities.coverage;
    cards += n.card_count;
  }
  const auto divisor = static_cast<double>(std::max(minimum_divisor, cards));
  return {sum.difficulty / divisor, sum.time_cost / divisor, sum.lapses / divisor, sum.coverage / divisor};
}

}  // namespace travik::features::knowledge_map
