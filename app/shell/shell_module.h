// Makes "import Travik.Shell" (the shell's view models and services as QML
// types) and "import Travik.UI" available to an engine. Call once per
// engine, before loading the shell's QML.
#pragma once

class QQmlEngine;

namespace travik::app {

void register_shell_module(QQmlEngine& engine);

}  // namespace travik::app
