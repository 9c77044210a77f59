// Lengths and cuts of free text in user-perceived characters (grapheme
// clusters): an emoji, or a letter with combining marks, counts as one.
#pragma once

#include <QString>

namespace travik::features::onboarding {

// The free texts of the first run (custom subject, goal) keep at most this
// many characters.
inline constexpr int kFreeTextLimit = 280;

int grapheme_count(const QString& text);
// The first `max_graphemes` characters of `text`; `text` itself when it is
// no longer.
QString grapheme_prefix(const QString& text, int max_graphemes);

}  // namespace travik::features::onboarding
