// The line-structure patterns shared by the Anki HTML cleaner and the
// plain-text conversion: one compiled value each, for the whole process.
#pragma once

#include <re2/re2.h>

namespace travik::packages {

const RE2& line_break_tag_pattern();  // <br>, <br/>, <br />, any letter case
const RE2& div_open_tag_pattern();    // <div> without attributes
const RE2& div_close_tag_pattern();   // </div>
const RE2& blank_line_run_pattern();  // three or more line feeds

}  // namespace travik::packages
