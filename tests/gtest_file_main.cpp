// The main of every GoogleTest program made of a folder's test files
// (cmake/TravikTestPrograms.cmake). `--travik_test_file=<path>` runs only
// the tests written in the file whose path ends with <path> (one CTest
// entry per file, each named after its file as before); without it every
// test of the program runs, under GoogleTest's own flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFileFlag = "--travik_test_file=";

std::optional<std::string> file_flag(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kFileFlag)) return std::string(argument.substr(kFileFlag.size()));
  }
  return std::nullopt;
}

// `path` ends with `file` at a folder boundary. __FILE__ may be absolute or,
// through a compiler cache, relative to some folder.
bool written_in(std::string_view path, std::string_view file) {
  if (!path.ends_with(file)) return false;
  return path.size() == file.size() || path[path.size() - file.size() - 1] == '/';
}

// GoogleTest's filter naming every test written in `file`; empty when it
// holds none.
std::string filter_for_file(std::string_view file) {
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  std::string filter;
  for (int s = 0; s < tests.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      if (!written_in(test.file(), file)) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(suite.name()) + "." + test.name();
    }
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const auto file = file_flag(argc, argv)) {
    const std::string filter = filter_for_file(*file);
    // A file whose tests are not found (a path the compiler spelled another
    // way) must not pass by running nothing.
    if (filter.empty()) {
      std::fprintf(stderr, "no test of this program is written in %s\n", file->c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
