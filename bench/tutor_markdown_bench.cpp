// Tutor answer benchmark: turning one 20 KB Markdown answer (headings,
// paragraphs with inline styles and links, lists, a table, code) into the
// chat bubble's display blocks. The chat parses an answer once per message
// id and content (MarkdownBlockCache), so this is the cost of a new answer
// arriving, never of scrolling.
//
//   tutor_markdown_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <string>

#include "app/features/tutor/logic/markdown_blocks.h"

namespace {

std::string answer_of(std::size_t bytes) {
  static const std::string section =
      "## Section heading\n\n"
      "The **mitochondrion** is the *powerhouse* of the cell; see [the notes](https://example.org/notes) "
      "and `ATP synthase` for the ~~old~~ details.\n\n"
      "- first point about the cards you study\n- second point\n  - a nested point\n- third point\n\n"
      "| Term | Meaning |\n|---|---|\n| ATP | energy currency |\n| NADH | electron carrier |\n\n"
      "> A quoted line from your deck.\n\n"
      "```python\nfor card in deck:\n    print(card.front)\n```\n\n";
  std::string text;
  while (text.size() < bytes) text += section;
  return text;
}

void parse_answer(benchmark::State& state) {
  const std::string answer = answer_of(static_cast<std::size_t>(state.range(0)));
  std::size_t blocks = 0;
  for (auto _ : state) {
    auto parsed = travik::tutor::parse_markdown(answer);
    blocks = parsed.size();
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["blocks"] = static_cast<double>(blocks);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}
BENCHMARK(parse_answer)->Arg(20 * 1024)->Arg(200 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
