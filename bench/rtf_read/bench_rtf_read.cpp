// Throughput of the RTF reader on generated 20 MB documents, and on a 200 MB one; and the
// time per byte of the growth shapes at 1, 4 and 16 times their base size, which must
// stay flat.
#include "rtfbenchdocuments.h"

#include "components/rtf/rtfreader.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t kSize = 20u << 20;

const std::string &textHeavy()
{
    static const std::string doc = rtfbench::textHeavyDocument(kSize);
    return doc;
}

const std::string &pictureHeavy()
{
    static const std::string doc = rtfbench::pictureHeavyDocument(kSize);
    return doc;
}

// Ten times the size: the time per byte must stay the same.
const std::string &largeTextHeavy()
{
    static const std::string doc = rtfbench::textHeavyDocument(10 * kSize);
    return doc;
}

void readDocument(benchmark::State &state, const std::string &doc, rtf::ReadMode mode)
{
    for (auto _ : state) {
        rtf::ReadResult result = rtf::read(doc, mode);
        benchmark::DoNotOptimize(result.document.text.data());
        if (!result.ok)
            state.SkipWithError("the generated document did not read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(doc.size()));
}

void BM_PlainText_TextHeavy(benchmark::State &state) { readDocument(state, textHeavy(), rtf::ReadMode::PlainText); }
void BM_PlainText_PictureHeavy(benchmark::State &state) { readDocument(state, pictureHeavy(), rtf::ReadMode::PlainText); }
void BM_Formatted_TextHeavy(benchmark::State &state) { readDocument(state, textHeavy(), rtf::ReadMode::Formatted); }
void BM_PlainText_TextHeavy200MB(benchmark::State &state) { readDocument(state, largeTextHeavy(), rtf::ReadMode::PlainText); }

// About 20 to 300 KB at the base size, depending on the shape.
constexpr std::size_t kShapeRepeats = 4000;

void readShape(benchmark::State &state, const rtfbench::Shape *shape)
{
    const std::string doc = shape->document(static_cast<std::size_t>(state.range(0)) * kShapeRepeats);
    readDocument(state, doc, rtf::ReadMode::Formatted);
}

const bool shapesRegistered = [] {
    for (const rtfbench::Shape &shape : rtfbench::growthShapes())
        benchmark::RegisterBenchmark((std::string("BM_Growth/") + shape.name).c_str(), readShape, &shape)
            ->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

BENCHMARK(BM_PlainText_TextHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainText_PictureHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatted_TextHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainText_TextHeavy200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
