// The URLs and files a start of the application was asked to open: the
// plain (non-option) arguments, as absolute URLs. Relative file paths are
// resolved against the directory of the process that received them, before
// they are handed to a running instance that lives elsewhere.
#pragma once

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace travik::app {

// One URL per non-option argument after the program name, in order. An
// argument that names an existing file (relative to `working_dir` or
// absolute) is that file, even if it looks like a URL ("deck:1.apkg"); an
// argument with a URL scheme of two or more letters is that URL; anything
// else is a file path resolved against `working_dir`.
QList<QUrl> opened_item_urls(const QStringList& arguments, const QDir& working_dir);

// The same as text, the form a second start forwards to the first.
QStringList opened_item_texts(const QStringList& arguments, const QDir& working_dir);

}  // namespace travik::app
