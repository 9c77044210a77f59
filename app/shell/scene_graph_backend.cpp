/*
 * Decides at start-up whether the window is drawn by Qt's default scene graph or by the software
 * renderer, from the environment and the presence of a GPU render node. The returned choice
 * carries a log line with its reason, and draws_in_software later combines it with the environment
 * to tell who really draws.
 */
#include "app/shell/scene_graph_backend.h"

#include <QDir>
#include <QtGlobal>

namespace travik::app {

SceneGraphChoice choose_scene_graph_backend(bool render_node_exists, const EnvironmentLookup& environment) {
  // With both variables set, the reason names QT_QUICK_BACKEND, the first one looked up.
  for (const char* name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"}) {
    const QString value = environment(name);
    if (!value.isEmpty()) {
      return {SceneGraphBackend::qt_default, QStringLiteral("scene graph: %1=%2 set by the user").arg(name, value)};
    }
  }
  if (render_node_exists)
    return {SceneGraphBackend::qt_default, QStringLiteral("scene graph: Qt's default (GPU render node found)")};
  return {SceneGraphBackend::software, QStringLiteral("scene graph: software renderer (no GPU render node)")};
}

bool draws_in_software(const SceneGraphChoice& choice, const EnvironmentLookup& environment) {
  if (choice.backend == SceneGraphBackend::software) return true;
  // QT_QUICK_BACKEND=software gives the choice qt_default, so the choice alone would miss it.
  const QString backend = environment("QT_QUICK_BACKEND");
  return backend == QLatin1String("software") || backend == QLatin1String("softwarecontext");
}

void leave_opengl_unloaded() {
  if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
}

bool drm_render_node_exists(const QString& dri_dir) {
  // Device nodes are listed only with QDir::System; a missing directory gives an empty list and so
  // false.
  return !QDir(dri_dir)
              .entryList({QStringLiteral("renderD*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
              .isEmpty();
}

}  // namespace travik::app
