/*
 * Checks that a BrowseHandoff survives the trip into a QVariantMap and back, and that maps
 * matching no case are refused.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/shell/links/browse_handoff_map.h"

namespace travik::app {
namespace {

using Kind = BrowseHandoff::Kind;

TEST(BrowseHandoffMap, EveryCaseCrossesToQmlAndBack) {
  // The empty id list is a case of its own: it must come back as CardIds, not as a refusal.
  const std::vector<BrowseHandoff> cases = {
      {Kind::Topic, "Cell biology", {}},
      {Kind::QuestionType, "definition", {}},
      {Kind::CardId, "c1", {}},
      {Kind::CardIds, {}, {"c1", "c2"}},
      {Kind::CardIds, {}, {}},
      {Kind::Deck, "d1", {}},
      {Kind::Query, "<b>mitosis</b>", {}},
      {Kind::Formula, {}, {}},
  };
  for (const auto& handoff : cases) {
    const QVariantMap map = handoff_map(handoff);
    // One entry per map: its key names the case, and the messages below rely on it.
    ASSERT_EQ(map.size(), 1);
    const auto back = handoff_from_map(map);
    ASSERT_TRUE(back.has_value()) << map.firstKey().toStdString();
    EXPECT_EQ(*back, handoff) << map.firstKey().toStdString();
  }
}

TEST(BrowseHandoffMap, MapsNamingNoCaseAreRefused) {
  EXPECT_FALSE(handoff_from_map({}).has_value());
  // The key alone is not enough; a false value names no case.
  EXPECT_FALSE(handoff_from_map({{"formula", false}}).has_value());
  EXPECT_FALSE(handoff_from_map({{"colour", "red"}}).has_value());
}

}  // namespace
}  // namespace travik::app
