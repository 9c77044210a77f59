// Pictures in a drafted card's text: which media file a side shows, whether
// a card already has a picture, and where a new picture goes in its back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::app {

// The media file the first Markdown image of "/media/…", else the first
// <img src>, names: after "/media/", percent-decoded, only a plain file
// name (not empty, no "/", no leading "."). A web address names none.
std::optional<std::string> first_media_file_name(std::string_view side);
// The side without its image markup: every match of the first of the two
// image patterns that matches is removed and the rest trimmed; unchanged
// when neither matches.
std::string stripping_image_markup(std::string_view side);
// A side as one line of plain text for a list: images removed, then tags,
// references decoded, white space collapsed.
std::string card_line_text(std::string_view side);
// Whether the front, or else the back, shows a media file.
bool has_local_image(std::string_view front, std::string_view back);
// The back with `snippet` put in place of its first earlier attached
// picture with its credit, else its first image element, else its first
// Markdown media image; else appended (the snippet alone for an empty
// back). The snippet is taken literally.
std::string back_with_image(std::string_view back, std::string_view snippet);

}  // namespace travik::app
