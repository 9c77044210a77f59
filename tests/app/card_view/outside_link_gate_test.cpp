/*
 * Feeds the gate timed sequences of click reports and navigations, and checks at which step it
 * hands back a link to open. Either half may come first, but both must name the same URL and lie
 * close together in time.
 */
#include "app/card_view/logic/outside_link_gate.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::card_view {
namespace {

TEST(OutsideLinkGate, OpensALinkOnlyWhenTheClickAndTheNavigationMeet) {
  const QUrl page("https://example.org/page");
  const QUrl other("https://example.org/other");
  struct Step {
    qint64 at;
    bool is_click;  // else the page's navigation
    QUrl url;
    bool opens;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"navigation then click", {{0, false, page, false}, {30, true, page, true}}},
      {"click then navigation", {{0, true, page, false}, {5, false, page, true}}},
      {"a script's navigation alone", {{0, false, page, false}, {10, false, page, false}}},
      {"a click report alone", {{0, true, page, false}, {10, true, page, false}}},
      {"different links", {{0, true, other, false}, {5, false, page, false}}},
      {"too far apart", {{0, true, page, false}, {2001, false, page, false}}},
      {"a stale click is not reused", {{0, true, page, false}, {5, false, page, true}, {50, false, page, false}}},
      {"the newer half still meets", {{0, true, other, false}, {5, false, page, false}, {9, true, page, true}}},
  };
  for (const auto& c : cases) {
    qint64 now = 0;
    // The gate reads the time through a reference to now, so changing now before a call moves its
    // clock without waiting. A new gate for each case keeps halves from leaking into the next.
    OutsideLinkGate gate([&now] { return now; });
    for (const auto& step : c.steps) {
      // In the last case the click on other at 0 does not match the navigation to page at 5, but
      // that navigation is remembered, so the click on page at 9 opens it.
      now = step.at;
      const auto opened = step.is_click ? gate.click_reported(step.url) : gate.navigation(step.url);
      EXPECT_EQ(opened.has_value(), step.opens) << c.name << " at " << step.at;
      if (opened) EXPECT_EQ(*opened, step.url) << c.name;
    }
  }
}

}  // namespace
}  // namespace travik::card_view
