#pragma once

#include <optional>
#include <string_view>

namespace travik::review {

// The four answers. Between the screen, the key monitor and the session
// model they travel as the texts "again", "hard", "good" and "easy".
enum class Rating { Again, Hard, Good, Easy };

// The rating named by `text` (exact, lower case), or none for any other text.
std::optional<Rating> parse_rating(std::string_view text);

// The rating's text, one of the four above.
std::string_view rating_text(Rating rating);

}  // namespace travik::review
