// Which of a deck file's media files its cards may show, read from the card
// text before any file is copied: a file nothing names is never written to
// the media folder.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/share_payload.h"

namespace travik::packages {

class MediaUse {
 public:
  // The names the fields of `notes` and the templates and styles of the
  // collection's note types give.
  static MediaUse of_notes(const std::vector<AnkiNote>& notes, const AnkiCollection& collection);
  // The names the sides of shared cards give.
  static MediaUse of_cards(const std::vector<ShareCard>& cards);

  // True when the media name `listed` (or its file name) is named.
  bool uses(std::string_view listed) const;

 private:
  // A name is taken from a source or link (`src`, `href`, `data`, quoted or
  // not), a "[sound:...]", a CSS url(), a Markdown image, a "/media/" path
  // or an image occlusion's "imageSrc", each as written, percent-decoded and
  // with its character entities read, and each one's last path part, in any
  // letter case. Generous on purpose: a file kept here that no card ends up
  // using is removed after the import.
  void add_from(std::string_view text);
  void add(std::string_view reference);

  std::unordered_set<std::string> names_;
};

}  // namespace travik::packages
