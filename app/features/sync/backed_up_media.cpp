#include "backed_up_media.h"

#include "core/store/types/media_references.h"

namespace travik::features::sync {
namespace {

// A backup keeps every file an export would carry. The occlusion editor
// opens its picture by the path as written, so that name is kept as well.
constexpr MediaReferenceOptions kBackedUpReferences{.undecoded_occlusion_names = true};

}  // namespace

std::set<QString> referenced_media_names(const QString& text) {
  std::set<QString> names;
  for_each_media_reference(text.toStdString(), kBackedUpReferences, [&](const MediaReference& reference) {
    names.insert(QString::fromStdString(reference.name));
  });
  return names;
}

bool is_safe_media_name(const QString& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0)) && name.size() <= 255;
}

}  // namespace travik::features::sync
