// Runs one JSON command script of the official WebAssembly test suite (the
// output of wast2json) against the interpreter and collects every assertion
// that does not hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/plugins/wasm/compile.h"
#include "core/plugins/wasm/store.h"
#include "tests/plugins/wasm/suite_host_module.h"

namespace travik::plugins::wasm::testing {

struct ScriptReport {
  // Counts commands that went as expected, including module, register and action, not just
  // assertions.
  int passed = 0;
  int skipped_text_modules = 0;  // assert_malformed on text modules: no text parser here
  std::vector<std::string> failures;
};

// Commands run in script order against one store, because later ones act on modules that earlier
// ones loaded or registered. A failed expectation is recorded and the script goes on, so one run
// can report several failures.
class SuiteScriptRunner {
 public:
  // The parameter is moved into script_ first, and dir_ is then computed from the member, not from
  // the moved-from parameter.
  explicit SuiteScriptRunner(std::filesystem::path script) : script_(std::move(script)), dir_(script_.parent_path()) {
    define_spectest(store_, imports_);
  }

  // Call once per runner: the report is moved out at the end. Unparsable JSON or a missing
  // required key throws and ends the run instead of becoming a failure entry.
  ScriptReport run() {
    std::ifstream in(script_);
    const nlohmann::json doc = nlohmann::json::parse(in);
    for (const nlohmann::json& command : doc.at("commands")) run_command(command);
    return std::move(report_);
  }

 private:
  using Json = nlohmann::json;

  // Returns void so that a void handler can record and leave in one statement, return fail(...).
  // The defaults keep a command without line or type from throwing here.
  void fail(const Json& command, const std::string& what) {
    report_.failures.push_back(
        fmt::format("line {}: {}: {}", command.value("line", 0), command.value("type", std::string{}), what));
  }

  std::vector<uint8_t> read_module(const std::string& filename) {
    std::ifstream in(dir_ / filename, std::ios::binary);
    // istreambuf_iterator hands over raw bytes; a formatted istream_iterator would drop those that
    // look like white space.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  static std::string describe(const Error& error) {
    // Indexed by the numeric value of ErrorKind, so the order must follow the enum and a new kind
    // needs an entry here.
    static constexpr const char* kKinds[] = {"malformed", "unsupported", "invalid", "unlinkable", "trap"};
    return fmt::format("{} ({})", error.message, kKinds[static_cast<int>(error.kind)]);
  }

  // Dispatches on the type string. A command that does not throw ends as exactly one of passed,
  // failed or, for text modules, skipped.
  void run_command(const Json& command) {
    const std::string type = command.at("type");
    if (type == "module") {
      module_command(command);
    } else if (type == "register") {
      Instance* instance = instance_named(command);
      if (!instance) return fail(command, "no module to register");
      // From here on, later modules can import the instance's exports under the name given by
      // "as".
      imports_.define_instance(command.at("as"), *instance);
      ++report_.passed;
    } else if (type == "action") {
      // Only success matters for a bare action; its results are dropped.
      auto result = perform(command.at("action"));
      if (!result) return fail(command, "action failed: " + describe(result.error()));
      ++report_.passed;
    } else if (type == "assert_return") {
      assert_return(command);
    } else if (type == "assert_trap" || type == "assert_exhaustion") {
      auto result = perform(command.at("action"));
      if (result) return fail(command, fmt::format("expected a trap \"{}\", got results", command.value("text", "")));
      // perform also fails with Unlinkable when the module or global cannot be found. Checking the
      // kind keeps such lookup errors from passing as the expected trap.
      if (result.error().kind != ErrorKind::Trap)
        return fail(command, "expected a trap, got " + describe(result.error()));
      const std::string text = command.value("text", "");
      if (!same_text(text, result.error().message)) {
        return fail(command, fmt::format("expected trap \"{}\", got \"{}\"", text, result.error().message));
      }
      ++report_.passed;
    } else if (type == "assert_invalid" || type == "assert_malformed") {
      rejected_module(command);
    } else if (type == "assert_unlinkable" || type == "assert_uninstantiable") {
      // The first kind fails while imports are matched; the second links but traps during
      // instantiation, for example in its start function.
      failed_instantiation(command, type == "assert_unlinkable" ? ErrorKind::Unlinkable : ErrorKind::Trap);
    } else {
      // Counted as a failure so that a command type without a handler cannot go unnoticed.
      fail(command, "unknown command");
    }
  }

  void module_command(const Json& command) {
    // Cleared before anything can fail. Otherwise, after a rejected module, the following unnamed
    // actions would run against the previous instance and give misleading results.
    current_ = nullptr;
    auto module = compile_module(read_module(command.at("filename")));
    if (!module) return fail(command, "module rejected: " + describe(module.error()));
    auto instance = store_.instantiate(*module, imports_);
    if (!instance) return fail(command, "instantiation failed: " + describe(instance.error()));
    current_ = *instance;
    // A reused name now points to the newer instance. A named module also stays current, so later
    // commands may omit the name.
    if (command.contains("name")) named_[command.at("name")] = *instance;
    ++report_.passed;
  }

  // Passes on any compile error; neither its kind nor the script's text is compared.
  void rejected_module(const Json& command) {
    if (command.value("module_type", "binary") == "text") {
      ++report_.skipped_text_modules;
      return;
    }
    auto module = compile_module(read_module(command.at("filename")));
    if (module) return fail(command, fmt::format("module accepted, expected \"{}\"", command.value("text", "")));
    ++report_.passed;
  }

  // Leaves current_ alone, unlike module_command, so later unnamed actions still reach the last
  // module that was loaded.
  void failed_instantiation(const Json& command, ErrorKind expected) {
    auto module = compile_module(read_module(command.at("filename")));
    // The module itself must compile, since the failure under test belongs to instantiation.
    if (!module) return fail(command, "module rejected: " + describe(module.error()));
    auto instance = store_.instantiate(*module, imports_);
    if (instance) return fail(command, fmt::format("instantiated, expected \"{}\"", command.value("text", "")));
    if (instance.error().kind != expected) return fail(command, "wrong failure: " + describe(instance.error()));
    if (!same_text(command.value("text", ""), instance.error().message)) {
      return fail(command,
                  fmt::format("expected \"{}\", got \"{}\"", command.value("text", ""), instance.error().message));
    }
    ++report_.passed;
  }

  // The suite's texts and ours may each add detail to the other ("undefined
  // element 5", "unknown import env.f"): one must begin with the other.
  static bool same_text(const std::string& expected, const std::string& actual) {
    // rfind with position 0 tests for a prefix. Expected "undefined element" and actual "undefined
    // element 5" pass through the second test; an empty expected text matches every message.
    return expected.rfind(actual, 0) == 0 || actual.rfind(expected, 0) == 0;
  }

  // Returns null for an unknown name, and also for an unnamed command when no module is current;
  // callers must check.
  Instance* instance_named(const Json& command) {
    if (command.contains("name")) {
      auto it = named_.find(command.at("name"));
      return it == named_.end() ? nullptr : it->second;
    }
    return current_;
  }

  Expected<std::vector<Value>> perform(const Json& action) {
    // Actions give the module under "module", while commands use "name". Wrapping the value in a
    // small object lets instance_named serve both.
    Instance* instance =
        instance_named(action.contains("module") ? Json{{"name", action.at("module")}} : Json::object());
    if (!instance) return wasm_error(ErrorKind::Unlinkable, "no current module");
    const std::string field = action.at("field");
    if (action.at("type") == "get") {
      GlobalInstance* global = instance->exported_global(field);
      if (!global) return wasm_error(ErrorKind::Unlinkable, "no such global");
      // A global read is returned as a one-element list, so assert_return compares it in the same
      // way as the results of a call.
      return std::vector<Value>{global->value()};
    }
    std::vector<Value> args;
    for (const Json& arg : action.at("args")) args.push_back(parse_value(arg));
    return store_.call(*instance, field, args);
  }

  // Any name not listed, including "externref", becomes ExternRef.
  static ValType parse_type(const std::string& name) {
    if (name == "i32") return ValType::I32;
    if (name == "i64") return ValType::I64;
    if (name == "f32") return ValType::F32;
    if (name == "f64") return ValType::F64;
    if (name == "funcref") return ValType::FuncRef;
    return ValType::ExternRef;
  }

  // Numbers arrive as unsigned decimal strings holding the bit pattern, floats included: f32 1.0
  // is "1065353216", which is 0x3F800000. They must go into the value as bits, not through a float
  // conversion. A missing value reads as null.
  static Value parse_value(const Json& json) {
    const ValType type = parse_type(json.at("type"));
    const std::string text = json.value("value", "null");
    if (is_reference(type)) {
      if (text == "null") return Value::null_ref(type);
      return type == ValType::ExternRef ? Value::extern_ref(std::stoull(text)) : Value{type, std::stoull(text)};
    }
    return Value{type, std::stoull(text)};
  }

  // Compares bits rather than numbers, so 0.0 and -0.0 differ and NaNs need the separate branch
  // below.
  static bool matches(const Json& expected, const Value& actual) {
    const ValType type = parse_type(expected.at("type"));
    if (type != actual.type) return false;
    const std::string text = expected.value("value", "");
    if (is_reference(type)) {
      if (text == "null") return actual.is_null();
      // A reference type without a value accepts any non-null reference.
      if (text.empty()) return !actual.is_null();
      // An externref n is held as n + 1, so expected "0" matches bits 1. For a funcref only being
      // non-null is checked, not which function it is.
      return type == ValType::ExternRef ? actual.bits == std::stoull(text) + 1 : !actual.is_null();
    }
    if (text == "nan:canonical" || text == "nan:arithmetic") {
      const bool is_f32 = type == ValType::F32;
      // The sign bit is masked off because a NaN result may carry either sign: 0xFFC00000 becomes
      // 0x7FC00000 and still counts as canonical.
      const uint64_t magnitude = is_f32 ? (actual.bits & 0x7FFF'FFFFu) : (actual.bits & 0x7FFF'FFFF'FFFF'FFFFull);
      const uint64_t canonical = is_f32 ? 0x7FC0'0000u : 0x7FF8'0000'0000'0000ull;
      if (text == "nan:canonical") return magnitude == canonical;
      // Arithmetic needs the exponent and the top fraction bit set and allows further payload
      // bits. 0x7FC00001 passes here but is not canonical; 0x7F800001 fails both tests.
      return (magnitude & canonical) == canonical;
    }
    const uint64_t want = std::stoull(text);
    // For 32-bit types only the low half of bits is compared, so whatever the upper half holds
    // cannot affect the result.
    const uint64_t mask = (type == ValType::I32 || type == ValType::F32) ? 0xFFFF'FFFFull : ~0ull;
    return (actual.bits & mask) == want;
  }

  static std::string show(const std::vector<Value>& values) {
    std::string out;
    for (const Value& v : values) out += fmt::format("{}:{:#x} ", val_type_name(v.type), v.bits);
    return out;
  }

  void assert_return(const Json& command) {
    auto result = perform(command.at("action"));
    if (!result) return fail(command, "failed: " + describe(result.error()));
    const Json& expected = command.at("expected");
    bool ok = expected.size() == result->size();
    // ok starts as the size comparison and is part of the loop condition, so unequal lengths skip
    // the loop and no index runs past the results.
    for (size_t i = 0; ok && i < expected.size(); ++i) ok = matches(expected[i], (*result)[i]);
    if (!ok) {
      return fail(command, fmt::format("{}: expected {}, got {}", command.at("action").value("field", ""),
                                       expected.dump(), show(*result)));
    }
    ++report_.passed;
  }

  // Must stay declared before dir_, whose initializer reads it; members are initialized in
  // declaration order.
  std::filesystem::path script_;
  std::filesystem::path dir_;
  // 65536 pages of 64 KiB are 4 GiB, the full range of a 32-bit memory, so this limit does not
  // refuse sizes that the standard allows.
  Store store_{StoreLimits{.max_memory_pages = 65536}};
  Imports imports_;
  std::map<std::string, Instance*> named_;
  Instance* current_ = nullptr;
  ScriptReport report_;
};

}  // namespace travik::plugins::wasm::testing
