// How long ago a source document was added, as its row tells it.
#pragma once

#include <QDateTime>
#include <QString>

namespace travik::features::generate {

// `created_at` as the store writes it, UTC "yyyy-MM-dd HH:mm:ss"; against
// `now`: "Just now", "3 min. ago", "2 days ago". Empty for a text in any
// other form.
QString document_age_text(const QString& created_at, const QDateTime& now);

}  // namespace travik::features::generate
