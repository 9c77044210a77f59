// The elements that card HTML loses together with everything inside them:
// script, styles, frames, embedded objects, markup of another language
// (SVG, MathML), form state and document-level elements. Shared by every
// allow-list sanitiser over gumbo's tree.
#pragma once

#include <gumbo.h>

namespace travik::packages {

bool drops_with_content(GumboTag tag);

}  // namespace travik::packages
