#pragma once

class QQmlEngine;
class QString;

namespace travik::ui {

class TravikClock;

// Makes "import Travik.UI" available to an engine: registers the module's
// types (the library is static, so nothing does it on load) and adds the
// resource root where the module's qmldir lives (qrc:/qt/qml/Travik/UI/).
// Call once per engine, before loading QML that imports the module.
void register_design_system(QQmlEngine& engine);
// The same, with the application's settings file for the module's settings
// objects (the window background); see settings_file.h.
void register_design_system(QQmlEngine& engine, const QString& settings_file);
// The same, with the application's clock for the views as well (TravikClock,
// clock/travik_clock.h): what the application's window loads under.
void register_design_system(QQmlEngine& engine, const QString& settings_file, TravikClock& clock);

// Registers the module's types once per process; safe to call repeatedly.
void register_design_system_types();

}  // namespace travik::ui
