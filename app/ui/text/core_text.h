// The core's text (UTF-8 in std::string) as Qt sees it: one conversion for
// every view model and service that hands core records to QML.
#pragma once

#include <QString>

#include <string_view>

namespace travik::ui {

// UTF-8 bytes as a QString; an invalid sequence becomes U+FFFD.
inline QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace travik::ui
