// The media files of an Anki package that no imported note shows: a package
// may list files its notes never name (or name files only for notes that
// failed), and those are not kept.
#pragma once

#include <set>
#include <string>

#include "core/packages/anki_records.h"
#include "core/packages/import_records.h"

namespace travik::packages {

// Removes the file `parsed` copied for every listed file whose stored name
// is missing from `referenced`
// (decoded "/media/<name>" names of the imported notes), and takes them off
// `result.media_extracted`. Files that were in the media directory before
// the import are never touched.
void remove_unused_media(const ParsedApkg& parsed, const std::set<std::string>& referenced, ImportResult& result);

}  // namespace travik::packages
