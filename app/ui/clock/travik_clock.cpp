/*
 * Hands the application's clock to QML through a dynamic property on each engine. set_travik_clock
 * stores the pointer, and travik_clock_of reads it back for the create functions of QML
 * singletons, which get null if nothing was stored.
 */
#include "app/ui/clock/travik_clock.h"

#include <QQmlEngine>

namespace travik::ui {
namespace {
constexpr const char* kEngineProperty = "travikClock";
}  // namespace

TravikClock::TravikClock(app::AppClock clock, const app::LocalDayTimer& day, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
  connect(&day, &app::LocalDayTimer::dayChanged, this, &TravikClock::todayChanged);
}

TravikClock* TravikClock::create(QQmlEngine* engine, QJSEngine*) {
  TravikClock* clock = travik_clock_of(engine);
  // The application owns it: the engine must not delete it as it goes.
  if (clock) QJSEngine::setObjectOwnership(clock, QJSEngine::CppOwnership);
  return clock;
}

void set_travik_clock(QQmlEngine& engine, TravikClock& clock) {
  // Stored as a QObject* because travik_clock_of asks the variant for that type before casting
  // down.
  engine.setProperty(kEngineProperty, QVariant::fromValue(static_cast<QObject*>(&clock)));
}

TravikClock* travik_clock_of(const QQmlEngine* engine) {
  auto* clock = engine ? qobject_cast<TravikClock*>(engine->property(kEngineProperty).value<QObject*>()) : nullptr;
  if (!clock) qCritical("TravikClock: this engine was given no clock (travik::ui::set_travik_clock)");
  return clock;
}

}  // namespace travik::ui
