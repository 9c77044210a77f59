// Makes a folder with every missing parent, saying why when it cannot.
#pragma once

#include <QString>
#include <optional>

namespace travik::app {

// None once `path` is a folder (made now or there already); else the file
// system's reason ("Not a directory", "Permission denied", ...).
std::optional<QString> create_folder(const QString& path);

}  // namespace travik::app
