// Which of a package's media files its notes and note types use, read from
// the Anki HTML before any file is copied: a file nothing names is never
// written to the media folder.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/packages/anki_records.h"

namespace travik::packages {

class AnkiMediaUse {
 public:
  // The names the fields of `notes` and the templates and styles of the
  // collection's note types give as a source or link (`src`, `href`,
  // `data`, quoted or not), a "[sound:...]" or a CSS url(), each as written,
  // percent-decoded and with its character entities read, and each one's
  // last path part, in any letter case. Generous on purpose: a file kept
  // here that no card ends up using is removed after the import.
  static AnkiMediaUse read(const std::vector<AnkiNote>& notes, const AnkiCollection& collection);

  // True when the media list's name `listed` (or its file name) is named.
  bool uses(std::string_view listed) const;

 private:
  void add_from(std::string_view text);
  void add(std::string_view reference);

  std::unordered_set<std::string> names_;
};

}  // namespace travik::packages
