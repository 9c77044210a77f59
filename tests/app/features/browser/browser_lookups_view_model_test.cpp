// The lookups: tags read once, tag names, and the deck tree the move sheet
// filters.
#include "app/features/browser/browser_lookups_view_model.h"

#include <gtest/gtest.h>

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserLookupsTest : public BrowserScreenTest {
 protected:
  // Turns each row into its name behind two spaces per level of depth, so one list comparison
  // checks order and nesting together.
  QStringList names(const QVariantList& rows) {
    QStringList out;
    for (const auto& row : rows) {
      const auto map = row.toMap();
      out.append(QString(map.value("depth").toInt() * 2, ' ') + map.value("name").toString());
    }
    return out;
  }
};

TEST_F(BrowserLookupsTest, TagsAreReadOnceAndNamedByTheirId) {
  core_->all_tags = {{"t-ph", "physics"}};
  vm_->lookups()->loadTagsIfNeeded();
  wait_idle();
  EXPECT_EQ(vm_->lookups()->tagName("t-ph"), "physics");
  // An id that is not among the tags read still gets a label, the plain word "Tag".
  EXPECT_EQ(vm_->lookups()->tagName("t-gone"), "Tag");

  // The core now holds two tags, so a size still at 1 below shows that the second call read
  // nothing.
  core_->all_tags.push_back({"t-ch", "chemistry"});
  vm_->lookups()->loadTagsIfNeeded();
  wait_idle();
  EXPECT_EQ(vm_->lookups()->available_tags().size(), 1);
}

TEST_F(BrowserLookupsTest, MoveDestinationsMatchTheTrimmedQueryWhateverItsCaseInTreeOrder) {
  core_->deck_list = {{"es", "Spanish", ""}, {"verbs", "Spanish::Verbs", "es"}, {"fr", "french", ""}};
  EXPECT_TRUE(vm_->lookups()->move_destinations().isEmpty());  // not read yet
  vm_->lookups()->loadDecks();
  wait_idle();
  struct Case {
    const char* query;
    QStringList expected;
  };
  // "french" comes before "Spanish", which plain byte order would reverse. "s" finds "Verbs" by
  // its own name, and a match keeps its depth even when its parent is filtered out, as for "VERB".
  const std::vector<Case> cases = {
      {"", {"french", "Spanish", "  Verbs"}},
      {"  VERB \t", {"  Verbs"}},
      {"s", {"Spanish", "  Verbs"}},
      {"german", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names(vm_->lookups()->moveDestinationsMatching(c.query)), c.expected) << c.query;
  EXPECT_EQ(names(vm_->lookups()->move_destinations()), cases[0].expected);

  // Read again, the list follows the decks as stored now.
  core_->deck_list.pop_back();
  // Unlike the tags, the decks are read on each of these calls, so the removed "french" goes.
  vm_->lookups()->loadDecks();
  wait_idle();
  EXPECT_EQ(names(vm_->lookups()->move_destinations()), (QStringList{"Spanish", "  Verbs"}));
}

}  // namespace
}  // namespace travik::features::browser
