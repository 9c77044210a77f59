// Learning and relearning steps as the learner types them ("1, 10" or
// "[1, 10]", minutes) and as the scheduler reads them (a JSON array of
// numbers, "[1, 10]"). A list the scheduler could not read is refused here
// rather than silently replaced by its default there.
#pragma once

#include <QString>
#include <optional>

namespace travik::features::settings {

inline constexpr const char* kStepListHint = "Enter minutes separated by commas, e.g. 1, 10";
// One year in minutes.
inline constexpr int kLongestStepMinutes = 525'600;

// The stored form of typed text: whole minutes from 1 to 525,600, at least
// one, separated by commas, optionally in brackets. None for anything else.
std::optional<QString> step_list_to_stored(const QString& typed);

// What the field shows of a stored list: "[1, 10]" reads "1, 10"; text
// that is not a list in brackets shows as it is.
QString step_list_for_display(const QString& stored);

}  // namespace travik::features::settings
