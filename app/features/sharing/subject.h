// The curated subjects that have a starter deck, and the learner's subject
// pick (a curated subject or free text) with its stored JSON form.
#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace travik::features::sharing {

// Declaration order is the order every subject list shows.
enum class SubjectId { mcat, usmle, neet, jee, sat, gre, aws, jlpt, spanish, mandarin, japanese, german };

inline constexpr std::array<SubjectId, 12> kAllSubjects{
    SubjectId::mcat, SubjectId::usmle, SubjectId::neet,    SubjectId::jee,      SubjectId::sat,      SubjectId::gre,
    SubjectId::aws,  SubjectId::jlpt,  SubjectId::spanish, SubjectId::mandarin, SubjectId::japanese, SubjectId::german};

// The key of the subject's deck in the starter-deck manifest ("mcat").
std::string_view subject_raw_value(SubjectId subject);
// The name shown to the learner ("MCAT").
std::string_view subject_display_name(SubjectId subject);
// The name of the subject's symbol image ("cross.case.fill").
std::string_view subject_symbol_name(SubjectId subject);
// The subject with exactly this raw value (case-sensitive), if any.
std::optional<SubjectId> subject_from_raw_value(std::string_view raw);

// A free-text subject, kept exactly as typed.
struct OtherSubject {
  std::string text;
  bool operator==(const OtherSubject&) const = default;
};

using SubjectChoice = std::variant<SubjectId, OtherSubject>;

// A curated subject's display name; for free text, the text without white
// space at either end, or nothing when only white space was typed.
std::optional<std::string> subject_choice_display_name(const SubjectChoice& choice);

// {"kind":"curated","value":"<raw>"} or {"kind":"other","value":"<text>"}.
std::string encode_subject_choice(const SubjectChoice& choice);

// Reads that form. Errors: not a JSON object, a missing or non-string
// "kind" or "value", a kind other than "curated"/"other", and for a curated
// kind an unknown raw value: "Unknown SubjectId rawValue: <value>".
std::expected<SubjectChoice, std::string> decode_subject_choice(std::string_view json);

}  // namespace travik::features::sharing
