// Media references in card text: which files a deck's cards show, and the
// references rewritten when an imported file had to take another name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <re2/re2.h>

#include "core/store/types/card.h"

namespace travik::packages {

// A Markdown image "![...](target)"; group 1 is the target without the
// local media server's "http://localhost:<port>/media/" prefix.
const RE2& media_ref_pattern();

// The image targets and the media sources of audio and other elements
// (`src="/media/..."`) of the cards' fronts then backs, first seen first
// (a side's images before its sounds), each once. Targets are percent-decoded so that they name the file itself
// ("/media/a%20b.png" -> "/media/a b.png").
std::vector<std::string> collect_media_names(const std::vector<Card>& cards);

// Adds the decoded name of every "/media/<name>" reference of `text` (in a
// Markdown target, an attribute or JSON) to `names`.
void collect_media_paths(std::string_view text, std::set<std::string>& names);

// Rewrites every "/media/<name>" reference (percent-encoded or not) whose
// decoded name is a key of `renames` to "/media/" + the new name,
// percent-encoded.
std::string rewrite_media_references(std::string_view text, const std::map<std::string, std::string>& renames);

}  // namespace travik::packages
