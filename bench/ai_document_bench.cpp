// Document reading for the AI features: the text of a 200-page PDF and of a
// 100-slide deck with one picture per slide, and the chunking that follows.
// The documents are generated here. Run a Release build: ./ai_document_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ai/chunker.h"
#include "core/ai/documents/pptx_extract.h"
#include "core/packages/zip_writer.h"

namespace {

constexpr int kPdfPages = 200;
constexpr int kLinesPerPage = 45;
constexpr int kSlides = 100;

std::string sample_line(int page, int line) {
  return "Page " + std::to_string(page) + " line " + std::to_string(line) +
         ": the mitochondrion is the site of oxidative phosphorylation.";
}

// A plain PDF 1.4 file: one Helvetica text stream per page, with a correct
// cross-reference table.
std::string make_pdf() {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, filled in below
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (int page = 1; page <= kPdfPages; ++page) {
    std::string stream = "BT /F1 10 Tf 40 800 Td 16 TL\n";
    for (int line = 1; line <= kLinesPerPage; ++line) stream += "(" + sample_line(page, line) + ") '\n";
    stream += "ET\n";
    const int content = static_cast<int>(objects.size()) + 2;
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(content) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
    kids += std::to_string(content - 1) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPdfPages) + " >>";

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

std::string make_pptx() {
  auto writer = travik::packages::ZipWriter::create(0);
  for (int n = 1; n <= kSlides; ++n) {
    std::string shapes;
    for (int line = 1; line <= 12; ++line) shapes += "<a:p><a:r><a:t>" + sample_line(n, line) + "</a:t></a:r></a:p>";
    const std::string slide = "<p:sld><p:cSld><p:spTree><p:sp><p:txBody>" + shapes +
                              "</p:txBody></p:sp><p:pic><a:blip r:embed=\"rId2\"/></p:pic></p:spTree></p:cSld></p:sld>";
    const std::string rels = "<Relationships><Relationship Id=\"rId2\" Type=\"image\" Target=\"../media/image" +
                             std::to_string(n) + ".png\"/></Relationships>";
    (void)writer->add("ppt/slides/slide" + std::to_string(n) + ".xml", slide);
    (void)writer->add("ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels", rels);
    (void)writer->add("ppt/media/image" + std::to_string(n) + ".png", std::string(20 * 1024, static_cast<char>(n)));
  }
  return writer->finish().value_or("");
}

void BM_PdfText200Pages(benchmark::State& state) {
  const std::string pdf = make_pdf();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = travik::ai::extract_pdf_text(pdf);
    if (!text) state.SkipWithError(text.error().display().c_str());
    bytes = text ? text->size() : 0;
    benchmark::DoNotOptimize(text);
  }
  state.counters["text_bytes"] = static_cast<double>(bytes);
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PdfText200Pages)->Unit(benchmark::kMillisecond);

void BM_SlideDeck100SlidesWithPictures(benchmark::State& state) {
  const std::string pptx = make_pptx();
  const std::filesystem::path media = std::filesystem::temp_directory_path() / "travik_ai_document_bench";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(media);
    state.ResumeTiming();
    auto text = travik::ai::extract_pptx_content(pptx, media);
    if (!text) state.SkipWithError(text.error().display().c_str());
    benchmark::DoNotOptimize(text);
  }
  std::filesystem::remove_all(media);
  state.counters["pptx_bytes"] = static_cast<double>(pptx.size());
}
BENCHMARK(BM_SlideDeck100SlidesWithPictures)->Unit(benchmark::kMillisecond);

void BM_Chunk200PageText(benchmark::State& state) {
  const std::string text = travik::ai::extract_pdf_text(make_pdf()).value_or("");
  for (auto _ : state) {
    auto chunks = travik::ai::chunk_text(text, 2000, 200);
    benchmark::DoNotOptimize(chunks);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Chunk200PageText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
