// Saving a copy of a file where the learner chose in a save dialog: the
// chosen place read the ways dialogs and people name it, and the copy
// written beside the target and renamed over it, so a failed save never
// loses the file that was there.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <expected>
#include <string_view>

namespace travik::features::sharing {

// The local path a save dialog's answer names: a "file:" URL or a plain
// absolute path (spaces and any letters kept), with `suffix` (".travik")
// added when the name lacks it. Fails, with the text to show, for an empty
// answer, a place not on this computer, or a relative path.
std::expected<QString, QString> chosen_save_path(const QUrl& chosen, const QString& suffix);

// The file a save dialog offers first: `name` + `suffix` in `folder`, the
// name made safe for a file name (no folder separators or control
// characters, no leading dots); "Deck" when nothing is left of it.
QUrl suggested_save_file(const QString& folder, const QString& name, const QString& suffix);

// Writes `image` as a PNG file at `target` the same way: beside it, then
// renamed over it. Fails with the path and the reason.
std::expected<void, QString> save_png(const QImage& image, const QString& target);

// Why a copy was not saved: what went wrong, with the path, and whether it
// was the disk being full (the one cause free space mends).
struct SaveFailure {
  QString text;
  bool out_of_space = false;
};

// Copies `source` to `target`: written to a temporary file in the target's
// folder, flushed, then renamed over the target. On failure the target is
// as it was and nothing else is left. Blocks: run it off the UI thread.
std::expected<void, SaveFailure> save_copy(const QString& source, const QString& target);

// Writes `bytes` as `target` the same way.
std::expected<void, SaveFailure> save_bytes(std::string_view bytes, const QString& target);

}  // namespace travik::features::sharing
