// The results: the cut at the limit and the client pages.
#include "app/features/browser/browser_results_view_model.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/features/browser/browser_fixture.h"

namespace travik::features::browser {
namespace {

using namespace test;

class BrowserResultsTest : public BrowserScreenTest {};

TEST_F(BrowserResultsTest, AResultCutAtTheLimitSaysSoAndFlaggedRunsInTheCore) {
  core_->collection.clear();
  // Odd cards get flag 1, which makes 310 of 620: the whole collection exceeds the limit of 500,
  // the flagged cards alone do not.
  for (int i = 0; i < 620; ++i) core_->collection.push_back(card("k" + std::to_string(i), "word", i % 2));
  load_and_wait();
  // The fake core stops at the limit it is asked for, so the cut shows only because the request
  // asks for more than the 500 rows kept. At 50 rows a page they fill ten pages.
  EXPECT_EQ(vm_->results()->card_count(), 500);
  EXPECT_TRUE(vm_->results()->truncated());
  EXPECT_EQ(vm_->results()->count_text(), "500+ cards");
  EXPECT_EQ(vm_->results()->total_pages(), 10);

  // Setting the filter starts the search by itself, so the test only waits.
  vm_->search()->setSpecialFilter("flagged");
  wait_idle();
  EXPECT_TRUE(core_->last_search().flagged_only);
  EXPECT_EQ(vm_->results()->card_count(), 310);  // every flagged card, not only those among the first 500
  EXPECT_FALSE(vm_->results()->truncated());
  EXPECT_EQ(vm_->results()->count_text(), "310 cards");
  EXPECT_EQ(vm_->search()->active_filter_count(), 1);
}

TEST_F(BrowserResultsTest, PagesMoveWithinTheResultAndEveryLoadReturnsToPageOne) {
  core_->collection.clear();
  for (int i = 0; i < 120; ++i) core_->collection.push_back(card("k" + std::to_string(i), "w"));
  load_and_wait();
  vm_->results()->nextPage();
  vm_->results()->nextPage();
  // 120 cards make three pages, so this third step has nowhere to go and the page stays at 3,
  // which starts at index 100.
  vm_->results()->nextPage();
  EXPECT_EQ(vm_->results()->current_page(), 3);
  EXPECT_EQ(vm_->results()->paginated_cards().size(), 20);
  EXPECT_EQ(vm_->results()->paginated_cards().first().toMap().value("id"), "k100");
  load_and_wait();
  EXPECT_EQ(vm_->results()->current_page(), 1);
}

}  // namespace
}  // namespace travik::features::browser
