// Stepping between neighbouring tabs and the edge a new tab slides in from.
#pragma once

#include <optional>

#include "app/shell/tabs/navigation_item.h"

namespace travik::app {

enum class TabSwipeDirection { previous, next };
enum class TransitionEdge { leading, trailing };

// The tab one step away, or nothing: stepping stops at either end and is
// ignored during a review session.
std::optional<NavigationItem> step_tab(NavigationItem current, TabSwipeDirection direction, bool review_session_active);

TransitionEdge tab_transition_edge(NavigationItem selected, int last_tab_index);

}  // namespace travik::app
