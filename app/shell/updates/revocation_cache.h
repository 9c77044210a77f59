// The plugin revocation list last applied, kept in the settings between
// launches: start-up registers plugins against it, and the refresh that
// follows stores the list the core accepts.
#pragma once

#include <QSettings>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/facade/plugin_types.h"

namespace travik::app {

inline constexpr const char* kRevocationListKey = "travik.plugins.revocationList";
inline constexpr const char* kRevocationVersionKey = "travik.plugins.revocationVersion";

// The stored list text, absent before the first applied refresh.
std::optional<std::string> cached_revocation_list(const QSettings& settings);

// The stored version; 0 when absent, unreadable or below 1. A version above
// the signed 64-bit range is kept as written, never cut or wrapped.
uint64_t cached_revocation_version(const QSettings& settings);

// Stores what an applied result carries and returns the line to print, if
// any; a result the core did not apply changes nothing.
std::optional<QString> store_revocation_result(QSettings& settings, const facade::FfiRevocationResult& result);

}  // namespace travik::app
