// The media files the cards of an import name, and those of them that are
// not in the media folder afterwards: the import report names each such
// file with why it is missing, beside the cards that name it.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/packages/import_records.h"

namespace travik::packages {

// Shown with a missing file: how many cards' fronts the report quotes.
inline constexpr std::size_t kQuotedCardsPerFile = 3;

class MediaMentions {
 public:
  // `left_out`: the files the copy refused, by the names the deck file
  // gives them. Without a `media_dir` only those count as missing.
  MediaMentions(std::filesystem::path media_dir, const std::vector<LeftOutFile>& left_out);

  // A card as it is written (`front_start` names it, empty when its front
  // is no text): every file its sides name (travik::for_each_media_reference) joins
  // named(), and one that was left out, or is not in the media folder, is
  // noted with the card.
  void card(const std::string& card_id, std::string_view front, std::string_view back, std::string_view front_start);

  // Every file the cards so far name.
  const std::set<std::string>& named() const { return named_; }

  // One MediaReferenceUnresolved per missing file a card names, in the
  // order they were first named: why (NotInFile for a file the deck file
  // never held) and the cards.
  std::vector<ImportWarning> warnings() const;

 private:
  void note(const std::string& card_id, std::string_view front_start, const std::string& name);
  const MediaLeftOut* left_out_reason(const std::string& name) const;

  std::filesystem::path media_dir_;
  std::map<std::string, MediaLeftOut> left_out_;  // by the deck file's name and by its file name
  std::set<std::string> named_;
  std::map<std::string, bool> present_;  // names looked up in the folder
  std::vector<import_warning::MediaReferenceUnresolved> missing_;
  std::map<std::string, std::size_t> missing_index_;  // name -> its place in missing_
};

}  // namespace travik::packages
