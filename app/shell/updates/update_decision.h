// What a release row of the backend means for the running build.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace travik::app {

struct UpdateInfo {
  QString short_version;
  QString notes;  // plain text
  bool forced = false;
  bool operator==(const UpdateInfo&) const = default;
};

namespace update_outcome {
// The request or the decoding failed: keep what is pending.
struct Unreadable {
  bool operator==(const Unreadable&) const = default;
};
// Nothing newer: clear what is pending.
struct UpToDate {
  bool operator==(const UpToDate&) const = default;
};
}  // namespace update_outcome

using UpdateOutcome = std::variant<update_outcome::Unreadable, update_outcome::UpToDate, UpdateInfo>;

// A whole decimal number: optional sign, digits only, within 64 bits.
std::optional<int64_t> parse_build_number(const QString& text);
// Tags removed, "&amp;" decoded (no other entity), white space trimmed.
QString release_notes_text(const QString& html);
// `rows_json` is the backend's answer: a JSON list of release rows.
UpdateOutcome decide_update(int64_t running_build, const QByteArray& rows_json);

}  // namespace travik::app
