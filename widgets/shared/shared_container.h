// The folder the application and the widget program share: both compute the
// same path, $XDG_DATA_HOME/Travik/group.brenmoorlabs.travik/, kept private
// to the user (folder 0700, files 0600).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace travik::widgets {

inline constexpr const char* kAppGroup = "group.brenmoorlabs.travik";

// The container folder, made (0700) when missing; none when it cannot be
// made or is not a folder we can use.
std::optional<QString> shared_container_dir();

// Restricts a file in the container to its owner (0600).
bool make_owner_only(const QString& file);

// Replaces the container's file `name` with `bytes` atomically, owner-only.
// The error text when the container is missing or the write fails; the
// earlier file then stays.
std::optional<QString> write_container_file(const QString& name, const QByteArray& bytes);

}  // namespace travik::widgets
