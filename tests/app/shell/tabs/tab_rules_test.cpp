/*
 * Pins down how tabs convert to and from text, which neighbour a step reaches, which edge a new
 * tab slides in from, and how a launch argument picks the opening tab. The tests call free
 * functions on literal values and share no state, so they can run in any order. Expected
 * neighbours and edges follow from the order of the tabs, so moving a tab changes the step and
 * edge results.
 */
#include "app/shell/tabs/tab_rules.h"

#include <gtest/gtest.h>

#include "app/shell/links/launch_arguments.h"
#include "app/shell/tabs/navigation_item.h"

namespace travik::app {
namespace {

using enum NavigationItem;

// Matching is exact: a capital or a trailing space is refused. "review" is no tab either, so the
// launch parser has to handle that word itself.
TEST(NavigationItemTest, RawValuesRoundTripAndNothingElseBuildsATab) {
  for (NavigationItem item : kNavigationItems) EXPECT_EQ(navigation_item_from_raw(raw_value(item)), item);
  for (const char* text : {"Dashboard", "decks", "", "settings ", "review"}) {
    EXPECT_FALSE(navigation_item_from_raw(text).has_value()) << text;
  }
  EXPECT_EQ(title(trbrain), "TrBrain");
  EXPECT_EQ(system_image(settings), "gear");
}

TEST(TabRulesTest, SteppingStopsAtBothEndsAndDuringReview) {
  struct Case {
    NavigationItem from;
    TabSwipeDirection direction;
    bool review;
    std::optional<NavigationItem> expected;
  };
  const Case cases[] = {
      {dashboard, TabSwipeDirection::previous, false, std::nullopt},
      {dashboard, TabSwipeDirection::next, false, insights},
      {settings, TabSwipeDirection::next, false, std::nullopt},
      {settings, TabSwipeDirection::previous, false, friends},
      {shop, TabSwipeDirection::next, true, std::nullopt},
      {shop, TabSwipeDirection::previous, true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step_tab(c.from, c.direction, c.review), c.expected) << raw_value(c.from);
  }
}

TEST(TabRulesTest, NewTabSlidesInFromTheSideOfItsPosition) {
  // The second argument is the position of the tab being left; equal positions count as trailing.
  EXPECT_EQ(tab_transition_edge(shop, position(insights)), TransitionEdge::trailing);
  EXPECT_EQ(tab_transition_edge(insights, position(shop)), TransitionEdge::leading);
  EXPECT_EQ(tab_transition_edge(shop, position(shop)), TransitionEdge::trailing);
}

TEST(LaunchArgumentsTest, FirstUiScreenArgumentWins) {
  struct Case {
    std::vector<std::string> arguments;
    bool present;
    std::optional<NavigationItem> tab;
    bool review;
  };
  // An empty or unknown value still sets present, and a valid argument after it is not used
  // instead.
  const Case cases[] = {
      {{"travik"}, false, std::nullopt, false},
      {{"travik", "-uiScreen=insights", "-uiScreen=shop"}, true, insights, false},
      {{"travik", "-uiScreen=review"}, true, dashboard, true},
      {{"travik", "-uiScreen="}, true, std::nullopt, false},
      {{"travik", "-uiScreen=nonsense", "-uiScreen=shop"}, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    UiScreenRequest request = parse_ui_screen(c.arguments);
    EXPECT_EQ(request.present, c.present);
    EXPECT_EQ(request.tab, c.tab);
    EXPECT_EQ(request.auto_start_review, c.review);
  }
}

}  // namespace
}  // namespace travik::app
