#include "core/packages/services/note_card_content.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/packages/cloze.h"
#include "core/packages/regex_passes.h"
#include "core/packages/occlusion_json.h"
#include "core/packages/utf8_text.h"

namespace travik::packages {

namespace {

// A cloze number starts at 1 ("{{c0::" numbers nothing).
const RE2& cloze_detection_pattern() {
  static const FixedPattern pattern(R"re(\{\{c0*[1-9][0-9]*::)re");
  return pattern;
}

std::string first_field_name(const AnkiNoteType& note_type) {
  return note_type.fields.empty() ? "Front" : note_type.fields.front().name;
}

std::string value_of(const FieldMap& fields, const std::string& name) {
  auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

Result<CardContent> occlusion_content(const std::vector<std::string_view>& raw, const MediaNameMap& media) {
  auto front = rewrite_occlusion_json(media, raw.front());
  if (!front) return fail(front.error());
  auto back = rewrite_occlusion_json(media, raw.size() > 1 ? raw[1] : raw.front());
  if (!back) return fail(back.error());
  return CardContent{std::move(*front), std::move(*back), "image_occlusion", {}};
}

CardContent cloze_content(const AnkiNoteType& note_type, const std::vector<std::string_view>& raw,
                          const FieldMap& fields) {
  CardContent content;
  content.cloze_numbers = get_cloze_numbers(raw.front());
  content.front = strip_cloze_numbers(value_of(fields, first_field_name(note_type)));
  content.back = content.front;
  const auto& defs = note_type.fields;
  if (defs.size() >= 2) {
    std::string value = value_of(fields, defs[1].name);
    std::string_view extra = trim_unicode_space(value);
    if (!extra.empty()) content.back = fmt::format("{}\n\n{}", content.back, extra);
  }
  for (std::size_t i = 2; i < defs.size(); ++i) {
    std::string value = value_of(fields, defs[i].name);
    std::string_view trimmed = trim_unicode_space(value);
    if (!trimmed.empty()) content.back = fmt::format("{}\n\n---\n**{}**\n{}", content.back, defs[i].name, trimmed);
  }
  bool cloze = !content.cloze_numbers.empty() || content.front.find("{{") != std::string::npos;
  content.card_type = cloze ? "cloze" : "basic";
  return content;
}

// A picture line of cleaned field text.
const RE2& picture_pattern() {
  static const FixedPattern pattern(R"re(!\[[^\]\n]*\]\([^)\n]*\))re");
  return pattern;
}

bool holds_picture(std::string_view value) { return RE2::PartialMatch(value, picture_pattern()); }

// A field that names the note rather than asking anything ("id", "Note ID",
// "image-id"), as image-occlusion note types put first.
bool names_an_identifier(const std::string& field_name) {
  std::string name = to_lower_unicode(trim_unicode_space(field_name));
  if (name == "id") return true;
  return name.size() > 3 && name.ends_with("id") &&
         std::string_view(" -_").find(name[name.size() - 3]) != std::string_view::npos;
}

// The field whose name is `name` in any letter case and that holds a
// picture, after the `after`-th field.
std::optional<std::size_t> picture_field_named(const AnkiNoteType& note_type, const FieldMap& fields,
                                               std::string_view name, std::size_t after) {
  const auto& defs = note_type.fields;
  for (std::size_t i = after + 1; i < defs.size(); ++i) {
    if (to_lower_unicode(defs[i].name) == name && holds_picture(value_of(fields, defs[i].name))) return i;
  }
  return std::nullopt;
}

// Pictures drawn over each other in the card page: an occlusion mask over
// the picture it masks.
std::string picture_stack(const std::string& picture, const std::string& mask) {
  return "<span class=\"picture-stack\">" + picture + mask + "</span>";
}

void add_section(std::string& side, const std::string& name, const std::string& value) {
  if (!value.empty()) side += fmt::format("\n\n---\n**{}**\n{}", name, value);
}

// With an identifier first and a picture in a later field, the question is
// the fields from the second up to the first picture (the identifier would
// be all the learner sees otherwise); the answer holds the fields after it.
// Image-occlusion exports also keep masks the size of the picture, as
// pictures: the "Question Mask" is drawn over the question's picture and
// the "Answer Mask" over the picture again as the answer. Nothing when the
// note is not of this form.
std::optional<CardContent> picture_first_content(const AnkiNoteType& note_type, const FieldMap& fields) {
  const auto& defs = note_type.fields;
  if (defs.size() < 2 || !names_an_identifier(defs.front().name)) return std::nullopt;
  std::size_t picture = 1;
  while (picture < defs.size() && !holds_picture(value_of(fields, defs[picture].name))) ++picture;
  if (picture == defs.size()) return std::nullopt;
  const auto question_mask = picture_field_named(note_type, fields, "question mask", picture);
  const auto answer_mask = picture_field_named(note_type, fields, "answer mask", picture);
  const bool masked = question_mask && answer_mask;

  CardContent content;
  content.card_type = "basic";
  const std::string picture_value = value_of(fields, defs[picture].name);
  for (std::size_t i = 1; i < picture; ++i) {
    std::string value = value_of(fields, defs[i].name);
    if (value.empty()) continue;
    content.front += value + "\n\n";
  }
  if (!masked) {
    content.front += picture_value;
  } else {
    content.front += picture_stack(picture_value, value_of(fields, defs[*question_mask].name));
    content.back = picture_stack(picture_value, value_of(fields, defs[*answer_mask].name));
  }
  for (std::size_t i = picture + 1; i < defs.size(); ++i) {
    if (masked && (i == *question_mask || i == *answer_mask)) continue;
    add_section(content.back, defs[i].name, value_of(fields, defs[i].name));
  }
  return content;
}

// Whether the note type's first question template shows the field, alone
// or through a filter ("{{Hint}}", "{{hint:Hint}}").
bool question_shows(const AnkiNoteType& note_type, const std::string& field_name) {
  if (note_type.templates.empty() || field_name.empty()) return false;
  const std::string& question = note_type.templates.front().qfmt;
  return question.find("{{" + field_name + "}}") != std::string::npos ||
         question.find(":" + field_name + "}}") != std::string::npos;
}

// The first field asks and the second answers; a further field goes with
// the question when the imported question template shows it (a hint), and
// with the answer otherwise.
CardContent basic_content(const AnkiNoteType& note_type, const FieldMap& fields) {
  if (auto pictured = picture_first_content(note_type, fields)) return std::move(*pictured);
  CardContent content;
  content.card_type = "basic";
  content.front = value_of(fields, first_field_name(note_type));
  const auto& defs = note_type.fields;
  if (defs.size() >= 2) content.back = value_of(fields, defs[1].name);
  for (std::size_t i = 2; i < defs.size(); ++i) {
    std::string& side = question_shows(note_type, defs[i].name) ? content.front : content.back;
    add_section(side, defs[i].name, value_of(fields, defs[i].name));
  }
  return content;
}

}  // namespace

std::vector<std::string_view> split_fields(std::string_view flds) {
  std::vector<std::string_view> values;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = flds.find('\x1f', start);
    if (end == std::string_view::npos) {
      values.push_back(flds.substr(start));
      return values;
    }
    values.push_back(flds.substr(start, end - start));
    start = end + 1;
  }
}

NoteKind note_kind(const AnkiNoteType& note_type, const std::vector<std::string_view>& raw) {
  if (note_type.name == kOwnOcclusionTypeName) return NoteKind::OwnOcclusion;
  if (note_type.kind == 1) return NoteKind::Cloze;
  bool numbered = std::ranges::any_of(
      raw, [](std::string_view value) { return RE2::PartialMatch(value, cloze_detection_pattern()); });
  return numbered ? NoteKind::Cloze : NoteKind::Basic;
}

Result<CardContent> card_content(NoteKind kind, const AnkiNoteType& note_type, const std::vector<std::string_view>& raw,
                                 const FieldMap& fields, const MediaNameMap& media) {
  switch (kind) {
    case NoteKind::OwnOcclusion: return occlusion_content(raw, media);
    case NoteKind::Cloze: return cloze_content(note_type, raw, fields);
    case NoteKind::Basic: return basic_content(note_type, fields);
  }
  return basic_content(note_type, fields);
}

std::vector<std::int32_t> linked_ordinals(NoteKind kind, const std::vector<std::int32_t>& cloze_numbers) {
  if (kind != NoteKind::Cloze || cloze_numbers.empty()) return {0};
  std::vector<std::int32_t> ordinals;
  for (std::int32_t number : cloze_numbers) {
    std::int32_t ord = number > 1 ? number - 1 : 0;
    if (std::ranges::find(ordinals, ord) == ordinals.end()) ordinals.push_back(ord);
  }
  return ordinals;
}

}  // namespace travik::packages
