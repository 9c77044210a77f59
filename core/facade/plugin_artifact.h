// What a plugin artifact declares, read from its bytes before install.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/facade/ffi_error.h"

namespace travik::facade {

// The settings schema the artifact's manifest declares ("{}" when none), to
// be passed to TravikDatabase::plugin_install_from_bytes, which verifies
// those same bytes before anything is stored. Reads no store and trusts
// nothing: bytes without a readable manifest are an invalid-input error.
FfiResult<std::string> plugin_declared_settings_schema(const std::vector<uint8_t>& wasm);

}  // namespace travik::facade
