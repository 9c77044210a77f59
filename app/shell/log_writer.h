// What code that names its own function is handed to write to the
// application's log: each call is one entry, `context` the function that
// wrote it (`Class::function`). An empty writer logs nothing. The level is
// the writer's (see `log_writer` in travik_logger.h).
#pragma once

#include <QString>
#include <functional>

namespace travik::app {

using LogWriter = std::function<void(const QString& message, const QString& context)>;

}  // namespace travik::app
