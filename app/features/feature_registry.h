// The feature modules of app/features, as the build found them.
#pragma once

namespace travik::app {
class FeatureCatalog;
}

namespace travik::features {

// Registers every feature's QML types (once per process) and enters its
// tab screens and routes into `catalog`.
void register_features(app::FeatureCatalog& catalog);

}  // namespace travik::features
