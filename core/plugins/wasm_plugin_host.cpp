/*
 * Runs a plugin's exported hooks, giving each call a fresh store and instance, so no plugin memory
 * or globals last from one call to the next. Data travels through a HostState instead of
 * arguments: the hook takes nothing, fetches its input with get_input_len and get_input, and hands
 * back a result with set_output. The public hook methods pack the input, pass it to call_hook and
 * decide what a missing result means. limit_reached classifies failures by their text, so the
 * messages built in call_hook and the patterns there must change together.
 */
#include "core/plugins/wasm_plugin_host.h"

#include <fmt/format.h>

#include <cstring>

#include "core/plugins/artifact_text.h"
#include "core/plugins/wasm/plugin_limits.h"
#include "core/plugins/wasm/store.h"
#include "core/plugins/wasm/trap_messages.h"
#include "core/store/types/utf8_encode.h"

namespace travik::plugins {

namespace {

using wasm::Expected;
using wasm::FuncType;
using wasm::HostContext;
using wasm::ValType;
using wasm::Value;

// What one call's host functions share.
struct HostState {
  std::string input;
  // Empty stands for no result, both before the plugin sets one and when it sets an empty one.
  std::string output;
};

// The caller's exported "memory" range [pointer, pointer + length), or none
// when there is no such memory or the range does not lie inside it.
std::optional<std::span<uint8_t>> memory_range(HostContext& context, int32_t pointer, int64_t length) {
  // Negative values must be refused before the casts below, which would turn them into huge
  // unsigned offsets.
  if (context.caller == nullptr || pointer < 0 || length < 0) return std::nullopt;
  wasm::MemoryInstance* memory = context.caller->exported_memory("memory");
  if (memory == nullptr) return std::nullopt;
  // Both parts are non-negative, so the 64-bit sum cannot wrap. In a memory of 65,536 bytes,
  // pointer 65,530 with length 6 ends exactly at the limit and is accepted; length 7 is not.
  uint64_t end = static_cast<uint64_t>(pointer) + static_cast<uint64_t>(length);
  if (end > memory->bytes.size()) return std::nullopt;
  return memory->data().subspan(static_cast<size_t>(pointer), static_cast<size_t>(length));
}

// The host functions never trap on a bad pointer or length; copying costs
// one unit of fuel per byte, and running out of fuel is the only trap.
wasm::Imports host_imports(wasm::Store& store, HostState& state) {
  // The lambdas hold the state by reference and the imports hold plain pointers to records the
  // store owns, so both must outlive every call made through them.
  wasm::Imports imports;
  imports.define("env", "get_input_len",
                 store.add_host_function(FuncType{{}, {ValType::I32}},
                                         [&state](HostContext&, std::span<const Value>, std::span<Value> results) {
                                           results[0] = Value::i32(static_cast<int32_t>(state.input.size()));
                                           return Expected<void>{};
                                         }));
  imports.define("env", "get_input",
                 store.add_host_function(FuncType{{ValType::I32}, {}},
                                         [&state](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                           auto target = memory_range(context, args[0].as_i32(),
                                                                      static_cast<int64_t>(state.input.size()));
                                           // The whole input must fit at the pointer; otherwise
                                           // nothing is copied or charged, and the plugin gets no
                                           // signal.
                                           if (!target || state.input.empty()) return Expected<void>{};
                                           // Paid before the copy, so a plugin short of fuel traps
                                           // with its memory unchanged.
                                           auto paid = context.store.consume_fuel(state.input.size());
                                           if (!paid) return paid;
                                           std::memcpy(target->data(), state.input.data(), state.input.size());
                                           return Expected<void>{};
                                         }));
  imports.define(
      "env", "set_output",
      store.add_host_function(FuncType{{ValType::I32, ValType::I32}, {}},
                              [&state](HostContext& context, std::span<const Value> args, std::span<Value>) {
                                int32_t length = args[1].as_i32();
                                // The bound is 256 pages of 65,536 bytes, or 16,777,216 bytes, the
                                // most memory a plugin can have.
                                if (length < 0 || static_cast<uint64_t>(length) >
                                                      wasm::kPluginMemoryPages * wasm::MemoryInstance::kPageSize) {
                                  return Expected<void>{};
                                }
                                auto source = memory_range(context, args[0].as_i32(), length);
                                if (!source) return Expected<void>{};
                                auto paid = context.store.consume_fuel(source->size());
                                if (!paid) return paid;
                                // Copies the bytes out, because the plugin's memory goes away with
                                // the store. Each successful call replaces the previous output, so
                                // the last one counts, and a length of 0 clears it.
                                state.output.assign(reinterpret_cast<const char*>(source->data()), source->size());
                                return Expected<void>{};
                              }));
  return imports;
}

bool takes_and_returns_nothing(const wasm::FunctionInstance& function) {
  return function.type->params.empty() && function.type->results.empty();
}

}  // namespace

Result<std::optional<std::string>> WasmPluginHost::call_hook(std::string_view hook, std::string input) const {
  // Declared before the store, so it is destroyed after it and the references held by the host
  // functions stay valid.
  HostState state{std::move(input), {}};
  wasm::Store store(wasm::plugin_store_limits());
  store.set_fuel(wasm::kPluginFuel);
  wasm::Imports imports = host_imports(store, state);

  // A start function runs in here and draws on the same fuel as the hook, which is not topped up
  // in between.
  auto instance = store.instantiate(module_, imports);
  if (!instance)
    return fail(TravikError::internal(fmt::format("WASM instantiation failed: {}", instance.error().message)));

  wasm::FunctionInstance* function = (*instance)->exported_function(hook);
  // A hook that is absent or has another signature counts as not implemented and gives no result
  // instead of an error.
  if (function == nullptr || !takes_and_returns_nothing(*function)) return std::optional<std::string>{};

  // Calling by name passes the instance as caller, which memory_range needs to find the exported
  // memory if the hook is itself a host function.
  auto called = store.call(**instance, hook, {});
  if (!called) {
    return fail(
        TravikError::internal(fmt::format("WASM hook '{}' execution failed: {}", hook, called.error().message)));
  }
  if (state.output.empty()) return std::optional<std::string>{};
  // A valid prefix shorter than the output means a bad byte follows, and its length is that byte's
  // offset: two good bytes and then a bad one report offset 2.
  if (auto valid = valid_utf8_prefix(state.output); valid < state.output.size()) {
    return fail(TravikError::internal(
        fmt::format("Invalid UTF-8 from WASM output: invalid byte sequence at offset {}", valid)));
  }
  return std::optional<std::string>(std::move(state.output));
}

std::optional<std::string> WasmPluginHost::limit_reached(const TravikError& error) const {
  // The interpreter's text ends the message of a failed call.
  const std::string& message = error.message();
  struct Limit {
    const char* ending;
    const char* words;
  };
  // The order matters, as the instantiation case below picks entries 2 and 3 by position. The 16
  // MiB in the text has to follow kPluginMemoryPages by hand.
  static constexpr Limit kLimits[] = {
      {wasm::trap::kFuelExhausted, "it used up the work one call may do"},
      {wasm::trap::kCallStackExhausted, "it called itself deeper than a call may go"},
      {wasm::trap::kMemoryGrowDenied, "it asked for more than 16 MiB of memory"},
      {wasm::trap::kTableGrowDenied, "it asked for a larger table than a call may have"},
  };
  for (const Limit& limit : kLimits) {
    // Compares endings because call_hook puts its own words in front, as in "WASM hook
    // 'on_after_review' execution failed: fuel exhausted".
    if (message.ends_with(limit.ending)) return std::string(limit.words);
  }
  // Instantiation refused a memory or table larger than the limits.
  if (message.starts_with("WASM instantiation failed: ") && message.find("exceeds the limit") != std::string::npos) {
    // add_memory's refusal starts with "memory of", directly after the colon of the prefix; any
    // other text that got this far is taken to be about a table.
    return std::string(message.find(": memory of ") != std::string::npos ? kLimits[2].words : kLimits[3].words);
  }
  // Other failures, such as a division by zero, are not limits and get no wording here.
  return std::nullopt;
}

Result<std::string> WasmPluginHost::on_before_review(const std::string& payload) {
  auto output = call_hook("on_before_review", payload);
  if (!output) return fail(output.error());
  // A plugin that gives no result leaves the payload as it was.
  return output->value_or(payload);
}

Status WasmPluginHost::on_after_review(const std::string& payload) {
  auto output = call_hook("on_after_review", payload);
  if (!output) return fail(output.error());
  // Whatever the plugin output is dropped, though output that is not valid UTF-8 has already
  // failed above.
  return {};
}

Result<std::optional<std::string>> WasmPluginHost::on_review_override(const std::string& payload,
                                                                      const std::string& second) {
  std::string input = payload;
  // A zero byte separates the two parts within the single input. It is pushed as a character
  // because appending the literal "\0" as a C string would add nothing.
  input.push_back('\0');
  input += second;
  return call_hook("on_review_override", std::move(input));
}

Result<std::optional<std::string>> WasmPluginHost::on_import_format(const std::string& format,
                                                                    const std::vector<uint8_t>& bytes) {
  std::string input = format;
  input.push_back('\0');
  // With the format "csv", the zero byte is at index 3 and the encoded data starts at 4.
  input += sig_to_b64(bytes);
  return call_hook("on_import_format", std::move(input));
}

Status WasmPluginHost::on_cards_imported(const std::string& payload) {
  auto output = call_hook("on_cards_imported", payload);
  if (!output) return fail(output.error());
  return {};
}

}  // namespace travik::plugins
