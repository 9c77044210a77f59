#include "core/sync/parent_order.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace travik::sync {
namespace {

SyncDeck deck_under(std::string id, std::optional<std::string> parent) {
  return SyncDeck{std::move(id), "u1", "name", "", std::move(parent), "2026-06-09T12:00:00.000Z"};
}

// Every deck of the batch comes after its parent when that is in the batch.
void expect_parents_first(const std::vector<SyncDeck>& ordered) {
  std::unordered_map<std::string, size_t> position;
  for (size_t i = 0; i < ordered.size(); ++i) position.emplace(ordered[i].id, i);
  for (size_t i = 0; i < ordered.size(); ++i) {
    const auto& parent = ordered[i].parent_id;
    if (parent && position.contains(*parent) && *parent != ordered[i].id) {
      EXPECT_LT(position.at(*parent), i) << ordered[i].id;
    }
  }
}

TEST(ParentOrderTest, ParentsComeFirstAndTheRestKeepTheirOrder) {
  auto ordered = parents_first(
      {deck_under("c", "b"), deck_under("x", std::nullopt), deck_under("b", "a"), deck_under("a", "outside")});
  std::vector<std::string> ids;
  for (const auto& d : ordered) ids.push_back(d.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "x"}));
}

// A chain pulled child first, as long as a large collection's: no walk may
// go as deep as the chain on the call stack.
TEST(ParentOrderTest, AChainOfAHundredThousandDecksGivenChildFirst) {
  constexpr int kDecks = 100'000;
  std::vector<SyncDeck> batch;
  batch.reserve(kDecks);
  for (int i = kDecks - 1; i >= 0; --i)
    batch.push_back(
        deck_under(fmt::format("d{}", i), i == 0 ? std::nullopt : std::optional(fmt::format("d{}", i - 1))));
  auto ordered = parents_first(batch);
  ASSERT_EQ(ordered.size(), batch.size());
  EXPECT_EQ(ordered.front().id, "d0");
  expect_parents_first(ordered);
}

TEST(ParentOrderTest, DecksInALoopAreEachPlacedOnce) {
  auto ordered =
      parents_first({deck_under("a", "b"), deck_under("b", "c"), deck_under("c", "a"), deck_under("d", "c")});
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered.back().id, "d");
}

}  // namespace
}  // namespace travik::sync
