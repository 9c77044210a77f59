// libFuzzer target: the .travik archive reader on arbitrary bytes. Every
// media name it returns must be a safe file name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/packages/media_names.h"
#include "core/packages/travik_archive.h"
#include "core/store/types/media_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto imported = travik::packages::import_travik_file(bytes);
  if (!imported) return 0;
  for (const auto& file : imported->media) {
    if (!travik::is_safe_media_file_name(file.name)) std::abort();
  }
  return 0;
}
