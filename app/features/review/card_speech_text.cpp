/*
 * Picks the side of a card to read aloud, then replaces its cloze deletions with one regular
 * expression.
 */
#include "card_speech_text.h"

#include <QRegularExpression>

namespace travik::features::review {

bool is_speakable(facade::FfiCardType type) { return type != facade::FfiCardType::ImageOcclusion; }

QString card_speech_source(const QString& front, const QString& back, facade::FfiCardType type, bool answer_shown) {
  // The answer is captured lazily, so a hint stays out: {{c1::Paris::city}} captures "Paris", as
  // does plain {{Paris}}.
  static const QRegularExpression cloze(QStringLiteral(R"(\{\{(?:c\d+::)?(.*?)(?:::[^}]*)?\}\})"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QString text = (answer_shown && type != facade::FfiCardType::Cloze) ? back : front;
  return text.replace(cloze, answer_shown ? QStringLiteral("\\1") : QStringLiteral("blank"));
}

}  // namespace travik::features::review
