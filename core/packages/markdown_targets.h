// Markdown link and image targets inside sanitised card HTML.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// True for a target a card may point at: a web address (http, https), "#",
// or a path without a scheme, none of whose segments is "..", judged after
// entity and percent decoding, without control characters or white space.
bool is_allowed_markdown_target(std::string_view target);

// Rewrites the targets of inline links and images ("](target)") and of
// reference definitions ("[label]: target" at the start of a line) in the
// sanitiser's output that are not allowed to "#". The check reads the
// target as a Markdown renderer would: markup in it is skipped, so text that
// neighbouring tags or removed comments split cannot hide a scheme. Tags
// inside a rewritten target are kept so the markup stays balanced. Expects
// the output form (every "<" in text written as "&lt;"); linear in time.
std::string neutralise_markdown_targets(std::string_view html);

}  // namespace travik::packages
