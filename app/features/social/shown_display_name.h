// What of a person's display name may be shown. Names come from other
// people's accounts, so they are read as hostile text: marks that reorder
// letters ("Bee \u202Eevil" reads "Bee live"), control characters,
// characters that show nothing (zero-width spaces and joiners, the word
// joiner, invisible operators, the byte order mark), line and paragraph
// separators, soft hyphens ("Ad\u00ADmin" reads "Admin") and tag characters
// (which hide a text after "Bob") are taken out.
#pragma once

#include <QString>
#include <optional>

namespace travik::features::social {

// The name without those characters, trimmed of white space; none when
// nothing is left to see: empty, or only white space, no-break spaces,
// Hangul fillers or the braille blank.
std::optional<QString> shown_display_name(const QString& name);

}  // namespace travik::features::social
