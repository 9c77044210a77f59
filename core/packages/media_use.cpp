/*
 * Collects the media names that card text mentions and answers whether a listed file is among
 * them. The builders feed each text to a scan, which cuts out references by pattern and stores
 * several spellings of each in one set. Lookups fold case and cut to the last path part just as
 * storing does, so the two must change together.
 */
#include "core/packages/media_use.h"

#include "core/packages/html_cleaner.h"
#include "core/packages/media_names.h"
#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {
namespace {

// Has one alternative per way of naming a file; a match fills only groups of the alternative that
// matched.
const RE2& reference_pattern() {
  static const FixedPattern pattern(R"re((?i)\b(?:src|href|data)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))re"
                                    R"re(|\[sound:([^\]]*)\])re"
                                    R"re(|url\(\s*(?:"([^"]*)"|'([^']*)'|([^)\s]*)))re"
                                    R"re(|!\[[^\]]*\]\(\s*<?([^)\s<>]+))re"
                                    R"re(|"imageSrc"\s*:\s*"((?:[^"\\]|\\.)*)")re"
                                    R"re(|/media/([^)\s"'<>]+))re");
  return pattern;
}

// Equals the number of capturing groups above (3 + 1 + 3 + 1 + 1 + 1). A larger number makes
// matching fail, a smaller one drops references.
constexpr int kGroups = 10;

}  // namespace

MediaUse MediaUse::of_notes(const std::vector<AnkiNote>& notes, const AnkiCollection& collection) {
  MediaUse use;
  for (const AnkiNote& note : notes) use.add_from(note.flds);
  for (const auto& [id, type] : collection.note_types) {
    for (const AnkiTemplate& card : type.templates) {
      use.add_from(card.qfmt);
      use.add_from(card.afmt);
    }
    if (type.css) use.add_from(*type.css);
  }
  return use;
}

MediaUse MediaUse::of_cards(const std::vector<ShareCard>& cards) {
  MediaUse use;
  for (const ShareCard& card : cards) {
    use.add_from(card.front_content);
    use.add_from(card.back_content);
  }
  return use;
}

bool MediaUse::uses(std::string_view listed) const {
  if (names_.contains(to_lower_unicode(listed))) return true;
  auto file_name = safe_media_name(listed);
  return file_name && names_.contains(to_lower_unicode(*file_name));
}

void MediaUse::add_from(std::string_view text) {
  re2::StringPiece input(text.data(), text.size());
  re2::StringPiece groups[kGroups];
  RE2::Arg args[kGroups];
  const RE2::Arg* arg_list[kGroups];
  for (int i = 0; i < kGroups; ++i) {
    args[i] = &groups[i];
    arg_list[i] = &args[i];
  }
  // Each match moves input past itself, so the scan goes on behind it.
  while (RE2::FindAndConsumeN(&input, reference_pattern(), arg_list, kGroups)) {
    for (auto& group : groups) {
      if (took_part(group)) add(view(group));
      group = re2::StringPiece();
    }
  }
}

// Names are kept lower-cased: the import finds a picture whatever the case
// of its name.
void MediaUse::add(std::string_view reference) {
  if (reference.empty()) return;
  // The spellings are the reference as written and entity-decoded, then each of these
  // percent-decoded: "A%2DB.png" is stored as "a%2db.png" and "a-b.png". Duplicates vanish in the
  // set.
  for (const std::string& form : {std::string(reference), decode_markup_entities(reference)}) {
    for (const std::string& name : {form, percent_decode_media_ref(form)}) {
      names_.insert(to_lower_unicode(name));
      if (auto file_name = safe_media_name(name)) names_.insert(to_lower_unicode(*file_name));
    }
  }
}

}  // namespace travik::packages
