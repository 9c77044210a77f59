#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace travik::ui {

// Reads at most `max_bytes` from a regular file: none when the path is not
// a regular file (a directory, a device, a pipe), cannot be opened, or
// holds more than `max_bytes`. Never reads past the bound, so a file that
// grows or never ends costs no more than that.
std::optional<QByteArray> read_file_bounded(const QString& path, qint64 max_bytes);

// The payload of a "data:" URL ("data:[<type>][;base64],<payload>"),
// percent- or base64-decoded; none when it is malformed or decodes to more
// than `max_bytes`.
std::optional<QByteArray> decode_data_url(const QString& url, qint64 max_bytes);

}  // namespace travik::ui
