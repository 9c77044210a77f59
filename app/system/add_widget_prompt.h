// The add-widget prompt: a learner who has kept a streak of two days or more
// and has no Travik widget on the desktop is invited, once per installation,
// to place one. Two flags in the application's settings keep the decision:
// offered once, or declined for good; nothing sets either back.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/clock/app_clock.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::system {

inline constexpr const char* kWidgetPromptDismissedKey = "travik.widget.prompt.dismissed";
inline constexpr const char* kWidgetPromptShownKey = "travik.widget.prompt.shown";

// What the decision looks at beyond the flags, read only when the flags
// leave it open: the widget snapshot, whether the widget program has a
// widget placed, and the local day the snapshot's streak is read on (a
// snapshot written days ago may hold a streak lapsed since).
struct WidgetPromptFacts {
  std::optional<widgets::WidgetSnapshot> snapshot;
  bool widget_placed = false;
  QDate today;
};
using WidgetPromptFactsReader = std::function<WidgetPromptFacts()>;

// The snapshot and the placements in the shared widget folder, and
// `clock`'s day.
WidgetPromptFacts read_widget_prompt_facts(const app::AppClock& clock);

// Whether to offer the prompt now; answering true marks it offered, so it is
// offered at most once. Any false answer leaves the question open.
bool should_present_add_widget_prompt(QSettings& settings, const WidgetPromptFactsReader& facts);

// "Don't show again".
void decline_add_widget_prompt(QSettings& settings);

// The steps for placing a widget, in order.
QStringList add_widget_prompt_steps();

}  // namespace travik::system
