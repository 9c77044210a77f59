// Operations that need neither the store nor the plugins, and so take no lock.
#include "core/facade/travik_database.h"
#include "core/packages/html_text.h"
#include "core/store/auth/pin.h"

namespace travik::facade {

FfiResult<std::string> TravikDatabase::auth_hash_pin(const std::string& pin) const { return lift(auth::hash_pin(pin)); }

FfiResult<bool> TravikDatabase::auth_verify_pin(const std::string& pin, const std::string& pin_hash) const {
  return lift(auth::verify_pin(pin, pin_hash));
}

bool TravikDatabase::auth_pin_needs_rehash(const std::string& pin_hash) const {
  return auth::pin_hash_needs_rehash(pin_hash);
}

FfiResult<std::string> TravikDatabase::strip_card_html(const std::string& html) const {
  return packages::strip_html(html);
}

}  // namespace travik::facade
