// Tutor answer benchmark: turning one 20 KB Markdown answer (headings,
// paragraphs with inline styles and links, lists, a table, code) into the
// chat bubble's display blocks. The chat parses an answer once per message
// id and content (MarkdownBlockCache), so this is the cost of a new answer
// arriving, never of scrolling. The hostile shapes are answers of the cap's
// length that once froze the window (0 flat line, 1 nested quotes,
// 2 backtick runs, 3 a wide table row).
//
//   tutor_markdown_bench [--benchmark_filter=...]   (see docs/PERFORMANCE.md)
#include <benchmark/benchmark.h>

#include <string>

#include "app/ui/markdown/markdown_blocks.h"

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

// Parses `answer` once an iteration; reports its blocks and bytes.
void parse_repeatedly(benchmark::State& state, const std::string& answer) {
  std::size_t blocks = 0;
  for (auto _ : state) {
    auto parsed = travik::ui::parse_markdown(answer);
    blocks = parsed.size();
    benchmark::DoNotOptimize(parsed);
  }
  state.counters["blocks"] = static_cast<double>(blocks);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer.size()));
}

void parse_answer(benchmark::State& state) {
  const std::string answer = answer_of(static_cast<std::size_t>(state.range(0)));
  parse_repeatedly(state, answer);
}
BENCHMARK(parse_answer)->Arg(20 * 1024)->Arg(200 * 1024)->Unit(benchmark::kMillisecond);

// Answers of the cap's length (256 KiB, where a chat reply or an
// explanation is cut) in the shapes that froze the window: one flat line,
// quotes nested 300 deep, runs of backticks, and one table row of many
// columns. Each is parsed in 4 KiB pieces with nesting flattened.
void parse_hostile_answer(benchmark::State& state) {
  const std::string units[] = {
      "The matrix holds **enzymes** and `DNA`. ",
      std::string(300, '>') + " deeper\n",
      "` `` ``` x ```` y ````` ",
      "|c",
  };
  const std::string& unit = units[state.range(0)];
  std::string answer;
  while (answer.size() < 256 * 1024) answer += unit;
  parse_repeatedly(state, answer);
}
BENCHMARK(parse_hostile_answer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
