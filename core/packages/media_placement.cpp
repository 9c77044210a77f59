#include "core/packages/media_placement.h"

#include <unistd.h>

#include <ranges>

namespace travik::packages {

std::error_code MediaPlacement::create_directories(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;  // innermost first
  std::error_code error;
  auto start = dir.lexically_normal();
  if (!start.has_filename()) start = start.parent_path();  // "a/b/" names "a/b"
  for (auto path = start; !path.empty() && !std::filesystem::exists(path, error); path = path.parent_path()) {
    missing.push_back(path);
    if (path == path.parent_path()) break;
  }
  std::filesystem::create_directories(dir, error);
  // Also after a failure: whatever of the chain exists now was made here.
  for (const auto& path : std::views::reverse(missing)) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) directories_.push_back(path);
  }
  return error;
}

void MediaPlacement::add_file(std::filesystem::path file) { files_.push_back(std::move(file)); }

void MediaPlacement::remove_unwanted(const std::function<bool(const std::string& file_name)>& wanted) {
  std::erase_if(files_, [&](const std::filesystem::path& file) {
    if (wanted(file.filename().string())) return false;
    unlink(file.c_str());
    return true;
  });
}

void MediaPlacement::undo() {
  for (const auto& file : files_) unlink(file.c_str());
  // rmdir leaves a directory that someone else has put something into.
  for (const auto& dir : std::views::reverse(directories_)) rmdir(dir.c_str());
  files_.clear();
  directories_.clear();
}

}  // namespace travik::packages
