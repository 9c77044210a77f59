#include "app/shell/folder_creation.h"

#include <filesystem>
#include <system_error>

namespace travik::app {

std::optional<QString> create_folder(const QString& path) {
  const std::filesystem::path folder(path.toStdString());
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return QString::fromStdString(error.message());
  // create_directories reports nothing when a file already has the name.
  if (!std::filesystem::is_directory(folder, error))
    return QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message());
  return std::nullopt;
}

}  // namespace travik::app
