/*
 * Decides whether to offer the add-widget prompt, from two stored flags and facts supplied by a
 * callback. The flags are tested first, so the widget files are not read once the question is
 * settled. Passing the facts in as a function also lets a caller supply them from elsewhere.
 */
#include "app/system/add_widget_prompt.h"

#include "widgets/shared/standing_streak.h"
#include "widgets/shared/widget_placements.h"

namespace travik::system {
namespace {

constexpr int64_t kLeastStreak = 2;

}  // namespace

WidgetPromptFacts read_widget_prompt_facts(const app::AppClock& clock) {
  return {.snapshot = widgets::read_snapshot(),
          .widget_placed = widgets::has_widget_placed(),
          .today = clock.today_local()};
}

bool should_present_add_widget_prompt(QSettings& settings, const WidgetPromptFactsReader& facts) {
  if (settings.value(kWidgetPromptDismissedKey, false).toBool()) return false;
  if (settings.value(kWidgetPromptShownKey, false).toBool()) return false;
  const WidgetPromptFacts read = facts();
  if (!read.snapshot || read.widget_placed) return false;
  // The streak is computed for the given day: 1 is refused, 2 is enough.
  if (widgets::standing_streak(*read.snapshot, read.today) < kLeastStreak) return false;
  // The flag is set before true is returned, so a second call with the same settings answers
  // false.
  settings.setValue(kWidgetPromptShownKey, true);
  return true;
}

void decline_add_widget_prompt(QSettings& settings) { settings.setValue(kWidgetPromptDismissedKey, true); }

QStringList add_widget_prompt_steps() {
  return {QStringLiteral("Open \u201CTravik Widgets\u201D from your applications menu."),
          QStringLiteral("In \u201CAdd Widget\u201D, choose a size and click its Add button."),
          QStringLiteral("Drag the widget where you want it on your desktop; right-click it to choose a deck.")};
}

}  // namespace travik::system
