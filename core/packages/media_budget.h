// The bounds every deck file's media files are copied under, whatever the
// kind of file: one file at most the format's per-file limit, and all of
// them together at most kMaxMediaTotalBytes and never more than
// kMaxMediaExpansion times the deck file's own size.
#pragma once

#include <cstdint>
#include <optional>

#include "core/packages/import_records.h"

namespace travik::packages {

inline constexpr std::uint64_t kMaxMediaTotalBytes = 2147483648;
// How many times its deck file's size the media of one file may take
// together: media are mostly compressed already (pictures, sounds), so a
// file whose media grow further is a bomb.
inline constexpr std::uint64_t kMaxMediaExpansion = 64;

class MediaBudget {
 public:
  // `deck_file_bytes`: the size of the file the media come in.
  MediaBudget(std::uint64_t deck_file_bytes, std::uint64_t per_file_limit,
              std::uint64_t total_limit = kMaxMediaTotalBytes);

  // What all files together may take.
  std::uint64_t total() const { return total_; }
  std::uint64_t per_file() const { return per_file_; }
  std::uint64_t left() const { return total_ - spent_; }

  // What a declared size earns before a byte of the file is written:
  // TooLarge over the per-file limit, OverBudget past what is left.
  std::optional<MediaLeftOut> refuses_declared(std::uint64_t declared) const;

  // Spends `bytes`; false, and nothing spent, past what is left.
  bool spend(std::uint64_t bytes);
  // Gives back the bytes of a file that was not kept.
  void refund(std::uint64_t bytes) { spent_ -= bytes; }

 private:
  std::uint64_t per_file_;
  std::uint64_t total_;
  std::uint64_t spent_ = 0;
};

}  // namespace travik::packages
