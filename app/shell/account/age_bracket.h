// The age bracket the first-run flow asks for, and the two checks other
// parts of the application make with it: the tutor asks whether the user is
// a minor; sync and the social features ask whether the user is under 13.
//
// The answer is stored as its raw text under "travik.user.ageBracket" in the
// settings file. The checks keep no copy: each call reads the file again, so
// a changed answer counts at the next call, from any thread.
#pragma once

#include <QString>
#include <optional>

namespace travik::app {

enum class AgeBracket { under13, teen, adult };

inline constexpr char kAgeBracketKey[] = "travik.user.ageBracket";

// Exact, case-sensitive match of a raw value; anything else is no bracket.
std::optional<AgeBracket> age_bracket_from_raw(const QString& raw);
QString age_bracket_raw(AgeBracket bracket);
// The label the age gate shows ("Under 13", "13–17", "18 or older").
QString age_bracket_label(AgeBracket bracket);
bool counts_as_minor(AgeBracket bracket);

// The stored answer, read from the settings file (AppServices::settings_file())
// at each call.
std::optional<AgeBracket> stored_age_bracket(const QString& settings_file);
bool is_minor(const QString& settings_file);
bool is_under13(const QString& settings_file);

}  // namespace travik::app
