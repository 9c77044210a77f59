#include "core/packages/services/shared_media.h"

#include <algorithm>

#include "core/packages/html_cleaner.h"
#include "core/packages/regex_passes.h"

namespace travik::packages {

namespace {

// A reference inside a double-quoted attribute value may hold spaces; one
// elsewhere (a Markdown target, bare text) ends at white space.
const RE2& media_path_pattern() {
  static const FixedPattern pattern(R"re("/media/([^"<>]+)"|/media/([^)\s"'<>]+))re");
  return pattern;
}

// A media file an element plays or shows by its source attribute (the
// sanitiser writes sounds as `<audio controls src="/media/...">`).
const RE2& media_source_pattern() {
  static const FixedPattern pattern(R"re(\bsrc="(/media/[^"<>]+)")re");
  return pattern;
}

void collect_matches(std::string_view text, const RE2& pattern, std::vector<std::string>& names) {
  re2::StringPiece input(text.data(), text.size());
  std::string target;
  while (RE2::FindAndConsume(&input, pattern, &target)) {
    std::string name = percent_decode_media_ref(target);
    if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
  }
}

void collect_from(std::string_view text, std::vector<std::string>& names) {
  collect_matches(text, media_ref_pattern(), names);
  collect_matches(text, media_source_pattern(), names);
}

}  // namespace

const RE2& media_ref_pattern() {
  static const FixedPattern pattern(R"re(!\[.*?\]\((?:http://localhost:\d+/media/)?([^)]+)\))re");
  return pattern;
}

std::vector<std::string> collect_media_names(const std::vector<Card>& cards) {
  std::vector<std::string> names;
  for (const Card& card : cards) {
    collect_from(card.front_content, names);
    collect_from(card.back_content, names);
  }
  return names;
}

void collect_media_paths(std::string_view text, std::set<std::string>& names) {
  re2::StringPiece input(text.data(), text.size());
  std::string quoted, bare;
  while (RE2::FindAndConsume(&input, media_path_pattern(), &quoted, &bare)) {
    names.insert(percent_decode_media_ref(quoted.empty() ? bare : quoted));
  }
}

std::string rewrite_media_references(std::string_view text, const std::map<std::string, std::string>& renames) {
  if (renames.empty()) return std::string(text);
  return replace_each(text, media_path_pattern(), [&](MatchGroups groups) {
    bool quoted = took_part(groups[1]);
    auto renamed = renames.find(percent_decode_media_ref(view(quoted ? groups[1] : groups[2])));
    if (renamed == renames.end()) return std::string(view(groups[0]));
    std::string reference = "/media/" + percent_encode_media_name(renamed->second);
    return quoted ? "\"" + reference + "\"" : reference;
  });
}

}  // namespace travik::packages
