// What the generate screen's parts share in their own code: the texts of a
// closed database and the one conversion of core text to Qt text.
#pragma once

#include <QString>

#include "app/shell/frame/no_database.h"
#include "app/ui/text/core_text.h"

namespace travik::features::generate {

inline const QString kNotInitialized = QString::fromLatin1(app::kDatabaseNotInitialized);
inline const QString kNotAvailable = QString::fromLatin1(app::kDatabaseNotAvailable);

using ui::q;

}  // namespace travik::features::generate
