// Document reading for the AI features: the text of a 200-page PDF and of a
// 100-slide deck with one picture per slide, the chunking that follows, and
// how long an upload of a PDF just under the 50 MiB limit keeps the database
// from other work. The documents are generated here. Run a Release build:
// ./ai_document_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "core/ai/chunker.h"
#include "core/ai/documents/pptx_extract.h"
#include "core/facade/travik_database.h"
#include "core/packages/zip_writer.h"
#include "tests/support/text_pdf.h"

namespace {

constexpr int kPdfPages = 200;
constexpr int kLinesPerPage = 45;
constexpr int kSlides = 100;

std::string sample_line(int page, int line) {
  return "Page " + std::to_string(page) + " line " + std::to_string(line) +
         ": the mitochondrion is the site of oxidative phosphorylation.";
}

std::string make_pdf() { return travik::testing::make_text_pdf(kPdfPages, kLinesPerPage, sample_line); }

// The bytes one page of sample lines adds to a PDF.
std::size_t make_text_pdf_page_estimate() {
  return (travik::testing::make_text_pdf(101, kLinesPerPage, sample_line).size() -
          travik::testing::make_text_pdf(1, kLinesPerPage, sample_line).size()) /
         100;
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

// The largest PDF an upload takes: pages of the sample lines up to just
// under 52,428,800 bytes.
std::string make_upload_limit_pdf() {
  constexpr std::size_t kLimit = 52'428'800;
  int pages = static_cast<int>(kLimit / make_text_pdf_page_estimate());
  std::string pdf = travik::testing::make_text_pdf(pages, kLinesPerPage, sample_line);
  // Later pages have longer numbers than the estimate's.
  while (pdf.size() > kLimit) {
    pages -= static_cast<int>((pdf.size() - kLimit) / make_text_pdf_page_estimate()) + 1;
    pdf = travik::testing::make_text_pdf(pages, kLinesPerPage, sample_line);
  }
  return pdf;
}

// While the PDF is uploaded on another thread, this thread lists the
// documents again and again: the longest of those calls is how long the
// upload held the database mutex at a stretch (a listing alone takes well
// under a millisecond).
void BM_UploadLimitPdfHoldsTheDatabase(benchmark::State& state) {
  const std::string pdf = make_upload_limit_pdf();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "travik_upload_lock_bench";
  double longest_wait_ms = 0, upload_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto opened = travik::facade::TravikDatabase::open((folder / "bench.db").string(), (folder / "media").string());
    if (!opened) {
      state.SkipWithError(opened.error().display().c_str());
      break;
    }
    auto db = *opened;
    state.ResumeTiming();
    std::atomic<bool> done{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread upload([&] {
      auto stored = db->process_document("local", "limit.pdf", "pdf", pdf).await();
      if (!stored) state.SkipWithError(stored.error().display().c_str());
      done = true;
    });
    double longest = 0;
    while (!done) {
      const auto before = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(db->get_documents("local").await());
      longest = std::max(longest,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    upload.join();
    upload_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    longest_wait_ms = std::max(longest_wait_ms, longest);
  }
  std::filesystem::remove_all(folder);
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  state.counters["upload_ms"] = upload_ms;
  state.counters["longest_wait_ms"] = longest_wait_ms;
}
BENCHMARK(BM_UploadLimitPdfHoldsTheDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
