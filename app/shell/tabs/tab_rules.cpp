/*
 * Finds the tab one step from the current one, and picks the slide-in edge by comparing the new
 * tab's position with the last index.
 */
#include "app/shell/tabs/tab_rules.h"

namespace travik::app {

std::optional<NavigationItem> step_tab(NavigationItem current, TabSwipeDirection direction,
                                       bool review_session_active) {
  if (review_session_active) return std::nullopt;
  int target = position(current) + (direction == TabSwipeDirection::next ? 1 : -1);
  if (target < 0 || target >= static_cast<int>(kNavigationItems.size())) return std::nullopt;
  return kNavigationItems[static_cast<size_t>(target)];
}

TransitionEdge tab_transition_edge(NavigationItem selected, int last_tab_index) {
  // With last index 2, insights (1) gives leading and shop (3) trailing.
  return position(selected) < last_tab_index ? TransitionEdge::leading : TransitionEdge::trailing;
}

}  // namespace travik::app
