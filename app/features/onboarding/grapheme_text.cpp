/*
 * Walks Qt's grapheme boundaries to count or cut text without splitting a character.
 */
#include "grapheme_text.h"

#include <QTextBoundaryFinder>

namespace travik::features::onboarding {

int grapheme_count(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString grapheme_prefix(const QString& text, int max_graphemes) {
  if (max_graphemes <= 0) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  // toNextBoundary gives -1 past the end, which ends the loop. `end` is an index in UTF-16 units,
  // as left() expects.
  for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
    if (++count == max_graphemes) return text.left(end);
  }
  return text;
}

}  // namespace travik::features::onboarding
