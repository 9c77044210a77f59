// Media references in card text: which files a deck's cards show, and the
// references rewritten when an imported file had to take another name.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/card.h"

namespace travik::packages {

// Every form in which card text names a file of the media folder:
//   an attribute value "/media/<name>" in double or single quotes (an
//   <img>, <audio> or <source> src, a link), a Markdown image target
//   ("/media/<name>", the local media server's address or a bare relative
//   name), a "/media/<name>" path elsewhere (a CSS url(), a Markdown link),
//   "[sound:<name>]" and an image-occlusion card's "imageSrc" (JSON).
// `visit` gets each reference's file name in text order, percent-decoded
// (a sound's name as written); remote addresses and references that are not
// a plain file name of the folder (is_safe_media_file_name) are skipped.
void for_each_media_reference(std::string_view text, const std::function<void(std::string)>& visit);

// The file names the cards' fronts then backs reference (for_each_media_reference),
// first seen first, each once.
std::vector<std::string> collect_media_names(const std::vector<Card>& cards);

// Adds the file name of every media reference of `text` to `names`.
void collect_media_paths(std::string_view text, std::set<std::string>& names);

// Rewrites every "/media/<name>" reference (percent-encoded or not) and
// every "[sound:<name>]" whose file name is a key of `renames` to the new
// name ("/media/" + the new name percent-encoded; a sound's as it is).
std::string rewrite_media_references(std::string_view text, const std::map<std::string, std::string>& renames);

}  // namespace travik::packages
