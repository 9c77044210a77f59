#include "app/shell/scene_graph_backend.h"

#include <QDir>

namespace travik::app {

SceneGraphChoice choose_scene_graph_backend(bool render_node_exists, const EnvironmentLookup& environment) {
  for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
    const QString value = environment(name);
    if (!value.isEmpty()) {
      return {SceneGraphBackend::qt_default, QStringLiteral("scene graph: %1=%2 set by the user").arg(name, value)};
    }
  }
  if (render_node_exists) return {SceneGraphBackend::qt_default, QStringLiteral("scene graph: Qt's default (GPU render node found)")};
  return {SceneGraphBackend::software, QStringLiteral("scene graph: software renderer (no GPU render node)")};
}

bool drm_render_node_exists(const QString& dri_dir) {
  return !QDir(dri_dir).entryList({QStringLiteral("renderD*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace travik::app
