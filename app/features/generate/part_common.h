// What the generate screen's parts share in their own code: the texts of a
// closed database and the one conversion of core text to Qt text.
#pragma once

#include <QString>
#include <string>

namespace travik::features::generate {

inline const QString kNotInitialized = QStringLiteral("Database not initialized");
inline const QString kNotAvailable = QStringLiteral("Database not available");

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace travik::features::generate
