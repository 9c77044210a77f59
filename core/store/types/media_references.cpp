#include "core/store/types/media_references.h"

#include <re2/re2.h>

#include <array>
#include <cstdlib>

#include "core/store/types/media_file_name.h"

namespace travik {
namespace {

constexpr std::string_view kMediaPath = "/media/";

// One alternative per form, tried where each match starts, so that a form
// that begins earlier (an occlusion key, a Markdown image, "src=", "url(")
// wins over the "/media/" path inside it. The groups, in the order of
// kGroupForms, hold the address. A web address matches with no group and is
// passed over whole, so that a "/media/" in its path names nothing here.
std::string reference_pattern_text() {
  // Unicode's White_Space, for inside a class (RE2's \s is ASCII only).
  const std::string space = R"re(\t-\r\x{85}\p{Z})re";
  const std::string gap = "[" + space + "]*";
  // A "/media/" path that runs to a bracket, a quote or white space.
  const std::string path = "(/media/[^)" + space + R"re("'<>]+))re";
  const std::string double_quoted = R"re("(/media/[^"<>]+)")re";
  const std::string single_quoted = R"re('(/media/[^'<>]+)')re";
  const std::string alternatives[] = {
      R"re("imageSrc")re" + gap + ":" + gap + R"re("((?:[^"\\]|\\.)*)")re",                   // occlusion image
      R"re(\[sound:([^\[\]<>]+)\])re",                                                        // sound
      R"re(!\[[^\]]*\]\()re" + gap + "<?([^)" + space + "<>]+)",                              // Markdown image
      "src=" + double_quoted,                                                                 // source
      "src=" + single_quoted,                                                                 // source
      R"re(url\()re" + gap + "(?:" + double_quoted + "|" + single_quoted + "|" + path + ")",  // CSS
      R"re(\]\()re" + gap + "<?" + path,                                                      // Markdown link
      double_quoted,                                                                          // quoted path
      single_quoted,                                                                          // quoted path
      path,                                                                                   // bare path
      "https?://[^" + space + R"re("'<>)]*)re",                                               // web address
  };
  std::string pattern;
  for (const std::string& alternative : alternatives) pattern += (pattern.empty() ? "" : "|") + alternative;
  return pattern;
}

constexpr std::array kGroupForms = {
    MediaForm::OcclusionImage, MediaForm::Sound,      MediaForm::MarkdownImage, MediaForm::Source,
    MediaForm::Source,         MediaForm::CssUrl,     MediaForm::CssUrl,        MediaForm::CssUrl,
    MediaForm::MarkdownLink,   MediaForm::QuotedPath, MediaForm::QuotedPath,    MediaForm::BarePath,
};
constexpr int kGroups = static_cast<int>(kGroupForms.size());

RE2::Options pattern_options() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

// Compiled once per process; a pattern of the program that does not compile
// is a program error.
const RE2& reference_pattern() {
  static const RE2 pattern(reference_pattern_text(), pattern_options());
  static const bool usable = pattern.ok() && pattern.NumberOfCapturingGroups() == kGroups;
  if (!usable) std::abort();
  return pattern;
}

// Every form holds one of these: text without them (most card sides) names
// no file and is not searched.
bool may_name_media(std::string_view text) {
  return text.find(kMediaPath) != std::string_view::npos || text.find("](") != std::string_view::npos ||
         text.find("[sound:") != std::string_view::npos || text.find("\"imageSrc\"") != std::string_view::npos;
}

// The few escapes a JSON string of a file path can hold.
std::string json_unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The path of the local media server's address ("http://localhost:5555/media/a.png").
std::optional<std::string_view> local_server_path(std::string_view target) {
  static const RE2 local_server(R"(https?://(?:localhost|127\.0\.0\.1)(?::[0-9]+)?/media/(.*))", pattern_options());
  re2::StringPiece rest;
  if (!RE2::FullMatch(re2::StringPiece(target.data(), target.size()), local_server, &rest)) return std::nullopt;
  return std::string_view(rest.data(), rest.size());
}

bool has_scheme(std::string_view target) {
  auto colon = target.find(':');
  return colon != std::string_view::npos && target.find('/') > colon;
}

// The file name, as written, that a Markdown or occlusion image's target
// names: after "/media/", or (with bare names) after the local server's
// "/media/" or the whole target; none for a remote address.
std::optional<std::string_view> target_file(std::string_view target, bool bare_names) {
  if (target.starts_with(kMediaPath)) return target.substr(kMediaPath.size());
  if (!bare_names) return std::nullopt;
  if (auto path = local_server_path(target)) return path;
  if (has_scheme(target)) return std::nullopt;
  return target;
}

using Visit = std::function<void(const MediaReference&)>;

// Only a plain name inside the folder names a file of it.
void visit_file(MediaForm form, std::string_view address, std::string name, const Visit& visit) {
  if (is_safe_media_file_name(name)) visit(MediaReference{form, address, std::move(name)});
}

void visit_target(MediaForm form, std::string_view address, std::string_view target,
                  const MediaReferenceOptions& options, const Visit& visit) {
  auto written = target_file(target, options.bare_names);
  if (!written) return;
  std::string name = percent_decode_media_ref(*written);
  const bool undecoded_too = form == MediaForm::OcclusionImage && options.undecoded_occlusion_names && name != *written;
  visit_file(form, address, std::move(name), visit);
  if (undecoded_too) visit_file(form, address, std::string(*written), visit);
}

void visit_reference(MediaForm form, std::string_view address, const MediaReferenceOptions& options,
                     const Visit& visit) {
  if (!options.forms.has(form)) return;
  switch (form) {
    case MediaForm::Sound: return visit_file(form, address, std::string(address), visit);
    case MediaForm::MarkdownImage: return visit_target(form, address, address, options, visit);
    case MediaForm::OcclusionImage: return visit_target(form, address, json_unescaped(address), options, visit);
    default: return visit_file(form, address, percent_decode_media_ref(address.substr(kMediaPath.size())), visit);
  }
}

}  // namespace

void for_each_media_reference(std::string_view text, const MediaReferenceOptions& options, const Visit& visit) {
  if (!may_name_media(text)) return;
  re2::StringPiece input(text.data(), text.size());
  std::array<re2::StringPiece, kGroups> groups;
  std::array<RE2::Arg, kGroups> args;
  std::array<const RE2::Arg*, kGroups> arg_list;
  for (int i = 0; i < kGroups; ++i) {
    args[i] = &groups[i];
    arg_list[i] = &args[i];
  }
  while (RE2::FindAndConsumeN(&input, reference_pattern(), arg_list.data(), kGroups)) {
    for (int i = 0; i < kGroups; ++i) {
      if (groups[i].data() == nullptr) continue;
      visit_reference(kGroupForms[i], std::string_view(groups[i].data(), groups[i].size()), options, visit);
      break;
    }
    groups.fill(re2::StringPiece());
  }
}

std::string rewrite_media_references(
    std::string_view text, const MediaReferenceOptions& options,
    const std::function<std::optional<std::string>(const MediaReference&)>& new_address) {
  std::string out;
  std::size_t copied = 0;  // the text before this offset is in `out`
  for_each_media_reference(text, options, [&](const MediaReference& reference) {
    const auto begin = static_cast<std::size_t>(reference.address.data() - text.data());
    if (begin < copied) return;  // an address reported twice, already replaced
    auto replacement = new_address(reference);
    if (!replacement) return;
    out.append(text.substr(copied, begin - copied));
    out += *replacement;
    copied = begin + reference.address.size();
  });
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

std::string rename_media_references(std::string_view text, const std::map<std::string, std::string>& renames) {
  if (renames.empty()) return std::string(text);
  return rewrite_media_references(text, {}, [&](const MediaReference& reference) -> std::optional<std::string> {
    auto renamed = renames.find(reference.name);
    if (renamed == renames.end()) return std::nullopt;
    if (reference.form == MediaForm::Sound) return renamed->second;
    return std::string(kMediaPath) + percent_encode_media_name(renamed->second);
  });
}

}  // namespace travik
