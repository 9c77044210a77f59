/*
 * Keeps which of three sub-tabs is active and passes the reasoning effort through to a settings
 * file. The index setter goes through the name setter, so both share one check against kTabs and
 * one change signal. The effort is not cached here: each read asks for the stored value of the
 * current services' settings file, and a write stores the value before signalling, so that
 * listeners read the new one.
 */
#include "tr_brain_view_model.h"

#include <QVariantMap>
#include <array>

#include "app/shell/ai/ai_effort.h"

namespace travik::features::tutor {
namespace {

struct TabItem {
  const char* raw;
  const char* title;
  const char* symbol;
  const char* selected_symbol;
};

// The order is what active_index() counts in and tabs() returns; the raw names are the texts
// set_active_tab() accepts.
constexpr std::array<TabItem, 3> kTabs{{
    {"chat", "Chat", "bubble.left.and.bubble.right", "bubble.left.and.bubble.right.fill"},
    {"generate", "Generate", "rectangle.stack.badge.plus", "rectangle.stack.fill.badge.plus"},
    {"explain", "Explain", "lightbulb", "lightbulb.fill"},
}};

}  // namespace

void TrBrainViewModel::set_active_tab(const QString& tab) {
  if (tab == active_tab_) return;
  for (const TabItem& item : kTabs) {
    if (tab == item.raw) {
      active_tab_ = tab;
      emit activeTabChanged();
      return;
    }
  }
}

int TrBrainViewModel::active_index() const {
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    if (active_tab_ == kTabs[i].raw) return static_cast<int>(i);
  }
  // Reached only when active_tab_ matches no row; the initial "generate" gives 1.
  return 0;
}

void TrBrainViewModel::set_active_index(int index) {
  // An index outside the table, such as -1, leaves the tab unchanged and sends no signal.
  if (index < 0 || index >= static_cast<int>(kTabs.size())) return;
  set_active_tab(kTabs[static_cast<std::size_t>(index)].raw);
}

QVariantList TrBrainViewModel::tabs() const {
  QVariantList out;
  for (const TabItem& item : kTabs) {
    out.append(QVariantMap{{"id", item.raw},
                           {"title", item.title},
                           {"systemImage", item.symbol},
                           {"selectedSystemImage", item.selected_symbol},
                           {"raw", item.raw}});
  }
  return out;
}

void TrBrainViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  emit effortChanged();  // the services name the settings file
}

QString TrBrainViewModel::effort() const {
  return app::effort_raw(app::stored_effort(app::settings_file_of(services())));
}

void TrBrainViewModel::set_effort(const QString& raw) {
  const auto chosen = app::effort_from_raw(raw);
  // An unrecognised text leaves the stored effort untouched. A recognised one is stored and
  // signalled even if it equals the current effort.
  if (!chosen) return;
  app::store_effort(app::settings_file_of(services()), *chosen);
  emit effortChanged();
}

QVariantList TrBrainViewModel::efforts() const {
  QVariantList out;
  for (app::AIEffort effort : app::kAllEfforts) {
    out.append(QVariantMap{{"raw", app::effort_raw(effort)},
                           {"title", app::effort_title(effort)},
                           {"description", app::effort_description(effort)},
                           {"symbol", app::effort_symbol(effort)}});
  }
  return out;
}

}  // namespace travik::features::tutor
