// The shared defaults: a key-value file, shared-defaults.ini, in the shared
// container. Both programs write it, so it is opened afresh on every access
// (a kept QSettings would serve its own cached values).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace travik::widgets {

inline constexpr const char* kSharedDefaultsFileName = "shared-defaults.ini";

// The file's path, none without a container.
std::optional<QString> shared_defaults_file();

// None when the key is absent, there is no container or the file is over
// 4 MiB (a deck list of 1 MiB escaped for the INI format fits).
std::optional<QVariant> read_shared_value(const QString& key);
// False without a container or when the file cannot be written.
bool write_shared_value(const QString& key, const QVariant& value);
bool remove_shared_values(const QStringList& keys);

}  // namespace travik::widgets
