// The browser's core over the facade: a missing database, and an index
// without labelled cards.
#include "app/features/browser/facade_browser_core.h"

#include <gtest/gtest.h>

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

// The provider hands out a null pointer, so each operation has to return an error value instead of
// reaching for a database.
TEST(FacadeBrowserCore, EveryOperationReportsAMissingDatabase) {
  browser::FacadeBrowserCore core([] { return std::shared_ptr<facade::TravikDatabase>(); });
  // Comparing a result with std::unexpected looks only at the error, so one constant serves the
  // three writes whatever their value type; the two reads compare error() itself.
  const auto no_database = std::unexpected(std::string(browser::kNoDatabase));
  EXPECT_EQ(core.update_card("a", "front", "back"), no_database);
  EXPECT_EQ(core.bulk_flag({"a"}, 1), no_database);
  EXPECT_EQ(core.bulk_delete({"a"}), no_database);
  EXPECT_EQ(core.search_cards("local", {}).error(), browser::kNoDatabase);
  EXPECT_EQ(core.tags("local").error(), browser::kNoDatabase);
}

TEST_F(BrowserOverFacadeTest, AnIndexWithoutLabelledCardsReadsAsNotBuilt) {
  // The row is there but its topic is NULL, so indexed has to follow from labels and not from the
  // mere presence of rows.
  exec("INSERT INTO card_index (card_id, user_id, topic) VALUES ('atp', 'local', NULL)");
  auto names = core_->index_names("local");
  ASSERT_TRUE(names.has_value()) << names.error();
  EXPECT_FALSE(names->indexed);
  EXPECT_TRUE(names->topics.empty());
}

}  // namespace
}  // namespace travik::features::browser
