// Modules that use a feature the interpreter does not implement are refused
// as unsupported, naming the feature, rather than failing as garbage.
#include <gtest/gtest.h>

#include "core/plugins/wasm/compile.h"
#include "tests/plugins/wasm/module_builder.h"

namespace travik::plugins::wasm::testing {
namespace {

// Magic bytes and binary version 1; the sections of each module follow directly after these eight
// bytes.
const Bytes kHeader = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
// type 0: () -> ()
const Bytes kVoidType = {0x01, 0x04, 0x01, 0x60, 0x00, 0x00};
// Function section with one entry of type index 0. The index needs kVoidType in front of it, and
// the count has to agree with the single body in the code section.
const Bytes kOneFunction = {0x03, 0x02, 0x01, 0x00};

// A module with one () -> () function whose body is `body` plus end.
Bytes with_body(const Bytes& body) {
  // The leading zero declares no locals and 0x0B is end. For the throw row, {0x08, 0x00}, code is
  // 00 08 00 0B, so entry begins with size 4 and section, with its count of 1, is 6 bytes long.
  Bytes code = cat({{0x00}, body, {0x0B}});
  Bytes entry = cat({leb(code.size()), code});
  Bytes section = cat({{0x01}, entry});
  return cat({kHeader, kVoidType, kOneFunction, {0x0A}, leb(section.size()), section});
}

TEST(RefusedFeature, IsReportedAsUnsupportedWithItsName) {
  struct Case {
    const char* feature;
    Bytes bytes;
    const char* message_part;
  };
  // A row may be wrong even for an engine that has the feature: throw names tag 0, yet no tag is
  // declared. The refusal therefore has to come on meeting the opcode, before a later check calls
  // the module invalid.
  const Case cases[] = {
      {"SIMD value type", cat({kHeader, {0x01, 0x05, 0x01, 0x60, 0x01, 0x7B, 0x00}}), "SIMD"},
      {"SIMD instruction", with_body({0xFD, 0x0C}), "SIMD"},
      {"shared memory", cat({kHeader, {0x05, 0x04, 0x01, 0x03, 0x01, 0x02}}), "threads"},
      {"atomic instruction", with_body({0xFE, 0x03, 0x00}), "threads"},
      {"exception tag section", cat({kHeader, kVoidType, {0x0D, 0x03, 0x01, 0x00, 0x00}}), "exception"},
      {"throw", with_body({0x08, 0x00}), "exception"},
      {"tail call", with_body({0x12, 0x00}), "tail calls"},
      {"GC struct type", cat({kHeader, {0x01, 0x03, 0x01, 0x5F, 0x00}}), "garbage collection"},
      {"memory64", cat({kHeader, {0x05, 0x03, 0x01, 0x04, 0x01}}), "memory64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    auto module = compile_module(c.bytes);
    ASSERT_FALSE(module);
    EXPECT_EQ(module.error().kind, ErrorKind::Unsupported) << module.error().message;
    EXPECT_NE(module.error().message.find(c.message_part), std::string::npos) << module.error().message;
  }
}

TEST(RefusedFeature, CompilerDefaultsOfTodayAreAccepted) {
  // with_body gives the function no results, so a body must leave the stack empty; that is why
  // they close with 0x1A, drop.
  const Bytes bodies[] = {
      {0x41, 0x7F, 0xC0, 0x1A},                    // i32.extend8_s
      {0x43, 0, 0, 0x80, 0x7F, 0xFC, 0x00, 0x1A},  // i32.trunc_sat_f32_s of +inf
      {0xD0, 0x70, 0xD1, 0x1A},                    // ref.null func, ref.is_null
  };
  for (const Bytes& body : bodies) {
    auto module = compile_module(with_body(body));
    EXPECT_TRUE(module) << module.error().message;
  }
}

}  // namespace
}  // namespace travik::plugins::wasm::testing
