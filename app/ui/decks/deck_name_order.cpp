/*
 * Builds a name comparison on a QCollator that ignores case; the returned function holds its own
 * copy of the collator and decodes both UTF-8 names on each call.
 */
#include "deck_name_order.h"

#include <QCollator>
#include <QString>

namespace travik::ui {

NameOrder locale_deck_name_order() {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return [collator](std::string_view a, std::string_view b) {
    return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                            QString::fromUtf8(b.data(), qsizetype(b.size())));
  };
}

}  // namespace travik::ui
