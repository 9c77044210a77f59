// Tags read the way a browser reads them, then written again in one plain
// form, so that the line-based passes of the Anki cleaner can take a tag
// to end at its first ">": a quoted attribute value may hold "<" and ">"
// (`<img alt="a>b" src="x.png">`), and read naively the rest of the tag
// would become text, or markup hidden in the value would become a tag.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// Rewrites every start and end tag of `html`: the name as written, each
// attribute as ` name="value"` (a value-less attribute as ` name`) with `"`,
// `<` and `>` in values written as character references; an end tag loses
// its attributes, a self-closing slash is dropped. Comments, doctype-like
// markup and text stay as they are; a "<" that opens no tag becomes "&lt;",
// and a tag cut off by the end of the text becomes text up to the end
// (every "<" of it "&lt;"). Linear in time.
std::string canonicalise_tags(std::string_view html);

}  // namespace travik::packages
