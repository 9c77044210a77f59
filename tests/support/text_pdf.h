// A plain PDF 1.4 file made in memory: one Helvetica text stream per page
// and a correct cross-reference table, for tests and benchmarks that need a
// readable PDF of a chosen size.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace travik::testing {

// `line(page, n)` gives the text of line n (from 1) of page `page` (from
// 1); it must not hold "(", ")" or "\".
inline std::string make_text_pdf(int pages, int lines_per_page, const std::function<std::string(int, int)>& line) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, filled in below
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (int page = 1; page <= pages; ++page) {
    std::string stream = "BT /F1 10 Tf 40 800 Td 16 TL\n";
    for (int n = 1; n <= lines_per_page; ++n) stream += "(" + line(page, n) + ") '\n";
    stream += "ET\n";
    const int content = static_cast<int>(objects.size()) + 2;
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
        "/Contents " +
        std::to_string(content) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
    kids += std::to_string(content - 1) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";

  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace travik::testing
