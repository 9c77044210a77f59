// The media files one package read copied into the media directory, taken
// back unless the import that needs them completes.
#pragma once

#include <memory>
#include <utility>

#include "core/packages/media_placement.h"

namespace travik::packages {

class MediaRollback {
 public:
  explicit MediaRollback(MediaPlacement placement) : placement_(std::move(placement)) {}
  MediaRollback(const MediaRollback&) = delete;
  MediaRollback& operator=(const MediaRollback&) = delete;
  // Removes the files (and directories) the read made, unless kept.
  ~MediaRollback() {
    if (!kept_) placement_.undo();
  }

  // Removes at once the files whose name `wanted` refuses (media no
  // imported card refers to).
  void remove_unwanted(const std::function<bool(const std::string& file_name)>& wanted) {
    placement_.remove_unwanted(wanted);
  }

  // The import committed: the files stay.
  void keep() { kept_ = true; }

 private:
  MediaPlacement placement_;
  bool kept_ = false;
};

// Shared by the copies of one parsed package; the last one to go decides.
using SharedMediaRollback = std::shared_ptr<MediaRollback>;

}  // namespace travik::packages
