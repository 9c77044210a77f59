// Whether a CSS value taken from outside (a package's style sheet, a style
// attribute) is harmless to write into a style attribute.
#pragma once

#include <string_view>

namespace travik::packages {

// True for short values made of letters, digits, white space and
// # % . , ( ) ' + - _ only, without url(...) or expression(...). Such a
// value cannot close the attribute or the declaration, load anything or
// run anything.
bool is_safe_css_value(std::string_view value);

}  // namespace travik::packages
