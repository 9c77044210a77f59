// Small Office packages (ZIP archives of XML parts) built in memory, for
// the document reading tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/packages/zip_writer.h"

namespace travik::testing {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Packs the parts in the order given, which lets a test choose what a reader meets first. The
// first of each pair is the path inside the archive, the second its content.
inline std::string zip_of(const Parts& parts) {
  auto writer = packages::ZipWriter::create(0);
  // EXPECT is used because the ASSERT macros return without a value and so can't stand in a
  // function that returns one.
  EXPECT_TRUE(writer.has_value());
  for (const auto& [name, data] : parts) EXPECT_TRUE(writer->add(name, data).has_value()) << name;
  auto bytes = writer->finish();
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or("");
}

inline std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are, so picture bytes can be compared exactly on Windows
  // too.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  // directory_iterator throws for a folder that doesn't exist. Tests that expect no saved picture
  // may never have had the folder made, so they get an empty list instead. The order of the paths
  // is unspecified.
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// A Word body with the namespaces the parts below use.
inline std::string word_document(const std::string& body) {
  // The body goes in unescaped, so callers write entities such as &amp; themselves and may use
  // only the prefixes declared here.
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
         R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
         R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
         R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>)" +
         body + "</w:body></w:document>";
}

// The id ties the run to an entry from image_relationships. With no matching entry the picture
// can't be traced to a file.
inline std::string word_picture_run(const std::string& relationship_id) {
  return R"(<w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=")" +
         relationship_id + R"("/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)";
}

// Reuses Parts for pairs of relationship id and target. The target is relative to the folder of
// the part that owns the relationships: media/image1.png for word/document.xml means
// word/media/image1.png.
inline std::string image_relationships(const Parts& id_and_target) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (const auto& [id, target] : id_and_target) {
    xml += R"(<Relationship Id=")" + id +
           R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target=")" + target +
           R"("/>)";
  }
  return xml + "</Relationships>";
}

// The namespace names are just a, p and r, so readers that look for the standard URIs would find
// nothing in these slides.
inline std::string slide(const std::string& shapes) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><p:sld xmlns:a="a" xmlns:p="p" xmlns:r="r"><p:cSld><p:spTree>)" +
         shapes + "</p:spTree></p:cSld></p:sld>";
}

// A stand-in for picture bytes; only the extension decides acceptance.
inline const std::string kPictureBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";

}  // namespace travik::testing
