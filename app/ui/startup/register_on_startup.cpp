// Compiled into every program that links travik_app_ui: registers the
// Travik.UI types as soon as the application object exists, so QML loaded
// from the module's resource folder finds them even in programs that never
// call register_design_system().
#include <QCoreApplication>

#include "app/ui/design_system.h"

namespace {
void register_travik_ui_types() { travik::ui::register_design_system_types(); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(register_travik_ui_types)
