// A directory for files the sharing screens hand to other programs
// (exported decks): "<temp>/travik-<uid>", created mode 0700 and refused
// when it exists as anything but a directory of this user that no one else
// may enter (a link, another owner, group or world access).
#pragma once

#include <QString>
#include <expected>

namespace travik::features::sharing {

// `parent` is the system's temporary directory unless given.
std::expected<QString, QString> private_temp_directory(const QString& parent = {});

}  // namespace travik::features::sharing
