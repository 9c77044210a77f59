// The card browser's own texts, worked out from plain values: labels, counts,
// accessibility texts, dialog titles and the tag sheet's wording.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::features::browser {

// Each word (split at white space) with its first letter upper case and the
// rest lower case: "multiple choice" -> "Multiple Choice", "RECALL" -> "Recall".
std::string capitalized(std::string_view text);

// True when `text` contains `query`, letter case ignored (full case folding).
bool contains_ignoring_case(std::string_view text, std::string_view query);

// The topics shown for a typed filter: `query` trimmed of spaces and tabs
// (not line breaks); empty lists every topic, else those containing it.
std::vector<std::string> filter_topics(const std::vector<std::string>& topics, std::string_view query);

// "1 card", "37 cards"; "500+ cards" when the result was cut at the limit.
std::string count_text(size_t count, bool truncated);

// "Due date", "Ease", "Interval", "Lapses", "Date added"; the raw text for a
// value that names no key.
std::string sort_label(const std::string& raw_key);
// "Due date, ascending".
std::string sort_accessibility_value(const std::string& raw_key, bool descending);
// "none active" or "2 active".
std::string filter_accessibility_value(int active_filters);

// The confirmation dialogs; there is no singular form.
std::string delete_dialog_title(size_t count);    // "Delete 3 selected cards?"
std::string delete_dialog_confirm(size_t count);  // "Delete 3 cards"
std::string suspend_dialog_title(size_t count);   // "Suspend 3 selected cards?"

// The bulk tag sheet.
std::string tag_sheet_subtitle(size_t selected);  // "Tag 1 selected card", "Tag 0 selected cards"
// "" when not applied, else "applied" (one card selected) or "on some".
std::string tag_row_status(bool applied, size_t selected);
std::string tag_row_accessibility(const std::string& name, bool applied, size_t selected);

// The move sheet: "Move 1 selected card to", "Move 0 selected cards to".
std::string move_sheet_subtitle(size_t selected);

// The chip of handed-over cards: "Only this card", "Only these 3 cards".
std::string handoff_chip_text(size_t count);

}  // namespace travik::features::browser
