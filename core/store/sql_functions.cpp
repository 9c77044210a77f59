/*
 * Makes C++ text maps callable from SQL. One shared callback serves both functions: registration
 * stores the map's pointer as SQLite user data, and the callback fetches it back on each call.
 */
#include "core/store/sql_functions.h"

#include <new>
#include <string>
#include <string_view>

#include "core/packages/utf8_text.h"
#include "core/store/search_text.h"

namespace travik::store {

namespace {

using TextMap = std::string (*)(std::string_view);

// Runs the text map named by the function's user data on its one argument.
void text_function(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // The text must be fetched before its size, since fetching may convert the value and the byte
  // count has to describe the converted text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const int size = sqlite3_value_bytes(argv[0]);
  if (text == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  auto map = reinterpret_cast<TextMap>(sqlite3_user_data(context));
  // SQLite calls this from C code, so running out of memory is reported as a result, not thrown
  // through it.
  try {
    const std::string mapped = map(std::string_view(text, static_cast<size_t>(size)));
    // SQLITE_TRANSIENT makes SQLite copy the text, because `mapped` dies with this block.
    sqlite3_result_text64(context, mapped.data(), mapped.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

Status register_text_function(Connection conn, const char* name, TextMap map) {
  const int rc =
      sqlite3_create_function_v2(conn.handle(), name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 reinterpret_cast<void*>(map), text_function, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(conn.last_error());
  return {};
}

}  // namespace

Status register_sql_functions(Connection conn) {
  if (auto done = register_text_function(conn, "card_search_text", card_search_text); !done) return done;
  return register_text_function(conn, "unicode_lower", packages::to_lower_unicode);
}

}  // namespace travik::store
