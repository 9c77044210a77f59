/*
 * Collects the media names found on written cards and turns the ones without a file into import
 * warnings. The constructor indexes the files the copy refused, card() passes each reference on
 * either side to note(), and note() decides whether the name is missing and adds the card to its
 * entry. warnings() copies what has gathered up to that call.
 */
#include "core/packages/services/media_mentions.h"

#include "core/packages/media_names.h"
#include "core/store/types/media_references.h"

namespace travik::packages {

MediaMentions::MediaMentions(std::filesystem::path media_dir, const std::vector<LeftOutFile>& left_out)
    : media_dir_(std::move(media_dir)) {
  for (const LeftOutFile& file : left_out) {
    left_out_.emplace(file.name, file.reason);
    // A refusal is also filed under its safe name, so either spelling on a card finds it. emplace
    // keeps an earlier entry, so the first reason given for a name stands.
    if (auto file_name = safe_media_name(file.name)) left_out_.emplace(*file_name, file.reason);
  }
}

void MediaMentions::card(const std::string& card_id, std::string_view front, std::string_view back,
                         std::string_view front_start) {
  auto visit = [&](const MediaReference& reference) {
    note(card_id, front_start, reference.name);
    named_.insert(reference.name);
  };
  for_each_media_reference(front, {}, visit);
  for_each_media_reference(back, {}, visit);
}

const MediaLeftOut* MediaMentions::left_out_reason(const std::string& name) const {
  auto found = left_out_.find(name);
  return found == left_out_.end() ? nullptr : &found->second;
}

void MediaMentions::note(const std::string& card_id, std::string_view front_start, const std::string& name) {
  auto known = missing_index_.find(name);
  if (known == missing_index_.end()) {
    const MediaLeftOut* reason = left_out_reason(name);
    if (!reason) {
      auto [checked, fresh] = present_.try_emplace(name, false);
      if (fresh && media_dir_.empty()) checked->second = true;
      if (fresh && !media_dir_.empty()) {
        std::error_code error;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // present.
        checked->second = std::filesystem::exists(std::filesystem::symlink_status(media_dir_ / name, error));
      }
      if (checked->second) return;
    }
    // The size before the push_back is the new entry's place; an index stays valid when missing_
    // reallocates.
    known = missing_index_.emplace(name, missing_.size()).first;
    missing_.push_back({card_id, name, reason ? *reason : MediaLeftOut::NotInFile, {}, {}});
  }
  auto& file = missing_[known->second];
  if (!file.card_ids.empty() && file.card_ids.back() == card_id) return;  // both sides of one card
  file.card_ids.push_back(card_id);
  if (file.card_fronts.size() < kQuotedCardsPerFile) file.card_fronts.emplace_back(front_start);
}

std::vector<ImportWarning> MediaMentions::warnings() const {
  return std::vector<ImportWarning>(missing_.begin(), missing_.end());
}

}  // namespace travik::packages
