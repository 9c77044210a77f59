// Tags read the way a browser reads them, then written again in one plain
// form, so that the line-based passes of the Anki cleaner can take a tag
// to end at its first ">": a quoted attribute value may hold "<" and ">"
// (`<img alt="a>b" src="x.png">`), and read naively the rest of the tag
// would become text, or markup hidden in the value would become a tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::packages {

// Rewrites every start and end tag of `html`: the name as written, each
// attribute as ` name="value"` (a value-less attribute as ` name`) with `"`,
// `<` and `>` in values written as character references; an end tag loses
// its attributes, a self-closing slash is dropped. Comments, doctype-like
// markup and text stay as they are; a "<" that opens no tag becomes "&lt;",
// and a tag cut off by the end of the text becomes text up to the end
// (every "<" of it "&lt;"). Linear in time.
std::string canonicalise_tags(std::string_view html);

// One attribute of a canonical start tag; the value as written there
// (references kept, never holding `"`, `<` or `>`), none when it has none.
struct TagAttribute {
  std::string name;
  std::optional<std::string> value;
};

// The attributes of one start tag as canonicalise_tags writes it, in order.
// A pass that reads or changes attributes goes through these (and
// start_tag), never through patterns over the tag's text: a value may hold
// anything that looks like an attribute.
std::vector<TagAttribute> tag_attributes(std::string_view canonical_tag);

// The value of the first attribute named `name` (ASCII case ignored).
std::optional<std::string> tag_attribute(const std::vector<TagAttribute>& attributes, std::string_view name);

// A start tag in canonical form; values are written as they are held, so a
// value from elsewhere goes through escaped_attribute_value first.
std::string start_tag(std::string_view name, const std::vector<TagAttribute>& attributes);

// `value` as a canonical attribute value: `"`, "<" and ">" as references,
// and "&" too unless the value is markup text whose references stand.
enum class References { escaped, kept };
std::string escaped_attribute_value(std::string_view value, References references = References::escaped);

}  // namespace travik::packages
