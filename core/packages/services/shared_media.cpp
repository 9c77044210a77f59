#include "core/packages/services/shared_media.h"

#include <algorithm>

#include "core/packages/html_cleaner.h"
#include "core/packages/media_names.h"
#include "core/packages/regex_passes.h"

namespace travik::packages {

namespace {

// One alternative per form, tried where each match starts; a form that
// begins earlier (the occlusion key, a Markdown image) wins over the
// "/media/" path inside it. Groups: 1 occlusion image (JSON string body),
// 2 sound, 3 Markdown image target, 4 double-quoted, 5 single-quoted,
// 6 bare "/media/" path; a web address matches with no group and is
// passed over whole, so that a "/media/" in its path names nothing here.
const RE2& media_reference_pattern() {
  static const FixedPattern pattern(R"re("imageSrc"\s*:\s*"((?:[^"\\]|\\.)*)")re"
                                    R"re(|\[sound:([^\[\]<>]+)\])re"
                                    R"re(|!\[[^\]]*\]\(\s*<?([^)\s<>]+))re"
                                    R"re(|"/media/([^"<>]+)")re"
                                    R"re(|'/media/([^'<>]+)')re"
                                    R"re(|/media/([^)\s"'<>]+))re"
                                    R"re(|https?://[^\s"'<>)]*)re");
  return pattern;
}

constexpr std::string_view kMediaPath = "/media/";

// The few escapes a JSON string of a file path can hold.
std::string json_unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

bool has_scheme(std::string_view target) {
  auto colon = target.find(':');
  return colon != std::string_view::npos && target.find('/') > colon;
}

// The media file a Markdown image target or an occlusion image names;
// empty for a remote address.
std::string local_target(std::string_view target) {
  static const FixedPattern local_server(R"re(https?://(?:localhost|127\.0\.0\.1)(?::\d+)?/media/(.*))re");
  std::string rest;
  if (RE2::FullMatch(re2::StringPiece(target.data(), target.size()), local_server, &rest)) return rest;
  if (has_scheme(target)) return {};
  if (target.starts_with(kMediaPath)) target.remove_prefix(kMediaPath.size());
  return std::string(target);
}

// Only a plain name inside the folder names a file of it ("a/../b" names none).
void visit_file(std::string_view reference, bool decode, const std::function<void(std::string)>& visit) {
  std::string decoded = decode ? percent_decode_media_ref(reference) : std::string(reference);
  if (is_safe_media_file_name(decoded)) visit(std::move(decoded));
}

}  // namespace

namespace {

// Every form the pattern finds holds one of these: text without them (most
// card sides) names no file, and is not searched.
bool may_name_media(std::string_view text) {
  return text.find("/media/") != std::string_view::npos || text.find("](") != std::string_view::npos ||
         text.find("[sound:") != std::string_view::npos || text.find("\"imageSrc\"") != std::string_view::npos;
}

}  // namespace

void for_each_media_reference(std::string_view text, const std::function<void(std::string)>& visit) {
  if (!may_name_media(text)) return;
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece groups[6];
  const RE2::Arg args[6] = {&groups[0], &groups[1], &groups[2], &groups[3], &groups[4], &groups[5]};
  const RE2::Arg* arg_list[6] = {&args[0], &args[1], &args[2], &args[3], &args[4], &args[5]};
  while (RE2::FindAndConsumeN(&input, media_reference_pattern(), arg_list, 6)) {
    if (took_part(groups[0])) {
      visit_file(local_target(json_unescaped(view(groups[0]))), true, visit);
    } else if (took_part(groups[1])) {
      visit_file(view(groups[1]), false, visit);
    } else if (took_part(groups[2])) {
      visit_file(local_target(view(groups[2])), true, visit);
    } else {
      for (int i = 3; i < 6; ++i) {
        if (took_part(groups[i])) visit_file(view(groups[i]), true, visit);
      }
    }
    for (auto& group : groups) group = re2::StringPiece();
  }
}

std::vector<std::string> collect_media_names(const std::vector<Card>& cards) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  auto note = [&](std::string name) {
    if (seen.insert(name).second) names.push_back(std::move(name));
  };
  for (const Card& card : cards) {
    for_each_media_reference(card.front_content, note);
    for_each_media_reference(card.back_content, note);
  }
  return names;
}

void collect_media_paths(std::string_view text, std::set<std::string>& names) {
  for_each_media_reference(text, [&](std::string name) { names.insert(std::move(name)); });
}

namespace {

// A "/media/" reference in double quotes (group 1, may hold spaces), a bare
// one (group 2) or a sound (group 3).
const RE2& renamed_reference_pattern() {
  static const FixedPattern pattern(R"re("/media/([^"<>]+)"|/media/([^)\s"'<>]+)|\[sound:([^\[\]<>]+)\])re");
  return pattern;
}

}  // namespace

std::string rewrite_media_references(std::string_view text, const std::map<std::string, std::string>& renames) {
  if (renames.empty()) return std::string(text);
  return replace_each(text, renamed_reference_pattern(), [&](MatchGroups groups) {
    if (took_part(groups[3])) {
      auto renamed = renames.find(std::string(view(groups[3])));
      return renamed == renames.end() ? std::string(view(groups[0])) : "[sound:" + renamed->second + "]";
    }
    bool quoted = took_part(groups[1]);
    auto renamed = renames.find(percent_decode_media_ref(view(quoted ? groups[1] : groups[2])));
    if (renamed == renames.end()) return std::string(view(groups[0]));
    std::string reference = "/media/" + percent_encode_media_name(renamed->second);
    return quoted ? "\"" + reference + "\"" : reference;
  });
}

}  // namespace travik::packages
