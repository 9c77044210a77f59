// How long ago the application wrote the figures: "Just now", "5m ago",
// "3h ago", "2d ago"; empty when the time is missing or unreadable.
#pragma once

#include <QDateTime>
#include <QString>

namespace travik::widgets {

QString relative_updated_text(const QString& updated_at, const QDateTime& now);

}  // namespace travik::widgets
