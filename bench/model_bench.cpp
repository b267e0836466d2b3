// How fast the command line is recomposed (at every keystroke) and the
// fragments rebuilt (at every OK), and that neither touches the heap. A plain
// copy of as many bytes as the longest line runs beside them for comparison.
#include "counting_new.h"

#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace model;

namespace {

// The text comes out one character shorter than the capacity, so a capacity of 128 gives 127
// characters. The capacity must be at least 1, since 0 would wrap round to a huge length.
std::string full(char fill, std::size_t capacity) { return std::string(capacity - 1, fill); }

// Every text and fragment full, both flags set and a two-dash output switch:
// the longest line the parts can form.
void setLongestRecord() {
    // The fragments further down are assigned directly, not through the build functions, so they
    // need not match the option fields beside them.
    commandRecord.converterPath = full('p', decltype(commandRecord.converterPath)::capacity);
    commandRecord.inputFileName = full('i', decltype(commandRecord.inputFileName)::capacity);
    commandRecord.outputFileName = full('o', decltype(commandRecord.outputFileName)::capacity);
    commandRecord.additionalOptions = full('a', decltype(commandRecord.additionalOptions)::capacity);
    // The dash takes one place, so one less is asked of the filler: with a capacity of 64 that is
    // 1 + 62 = 63 characters, the same total that full() gives the other texts.
    outputOptions.outputFragment = "-" + full('O', decltype(outputOptions.outputFragment)::capacity - 1);
    generalOptions.generalFragment = full('g', decltype(generalOptions.generalFragment)::capacity);
    colourOptions.colourFragment = full('c', decltype(colourOptions.colourFragment)::capacity);
    scalingOptions.scalingFragment = full('s', decltype(scalingOptions.scalingFragment)::capacity);
    viewingOptions.viewingFragment = full('v', decltype(viewingOptions.viewingFragment)::capacity);
    generalOptions.wildcardFlag = 1;
    outputOptions.paletteOnlyFlag = 1;
}

// Sets only the option fields and leaves building the fragments to the timed functions. Nothing is
// reset first, so a field not named here keeps whatever an earlier benchmark left in it.
void setFullRecords() {
    outputOptions.formatEntry = " -j JPE";
    outputOptions.parameterEntry = "h o";
    outputOptions.jpegQuality = 100;

    GeneralOptions& g = generalOptions;
    g.conserveMemory = g.displayImageStats = g.keepOutputName = g.programInformation = 1;
    g.overwrite = g.quiet = g.warnings = g.wildcard = g.converterHelp = g.overrideInputType = 1;
    g.helpTopic = "3";
    g.inputType = "1 ";

    ColourOptions& c = colourOptions;
    c.blackAndWhite = c.negate = c.specifyColours = c.dither = c.serpentine = 1;
    c.inputGamma = c.outputGamma = c.paletteGamma = c.paletteSelection = c.undercolourRemoval = 1;
    c.paletteMode = 1060;
    c.colourCount = c.reservedColours = c.perturbation = 65535;
    c.ditherType = "22";
    c.inputGammaText = "4.0";
    c.outputGammaText = "2.2";
    c.paletteGammaText = "1.0";
    c.sortType = "4";
    c.selectionType = "2";
    c.swapType = "3";
    c.colourMapping = 1070;
    c.mappingFile = full('m', decltype(c.mappingFile)::capacity);
    c.undercolourFile = full('u', decltype(c.undercolourFile)::capacity);

    ScalingOptions& s = scalingOptions;
    s.scaleHorizontally = s.scaleVertically = s.offsetImage = 1;
    s.preserveAspectRatio = s.flipImage = s.mirrorImage = 1;
    s.horizontalScaleType = "a";
    s.verticalScaleType = "b";
    s.horizontalUnits = "p";
    s.verticalUnits = "x";
    s.xOffsetUnits = "c";
    s.yOffsetUnits = "i";
    s.horizontalSize = s.verticalSize = s.xOffset = s.yOffset = s.dpiX = s.dpiY = 65535;
    s.aspectOrResolution = 1116;

    ViewingOptions& v = viewingOptions;
    v.viewMode = 1133;
    v.resolutionEntry = "1280";
    v.offsetView = 1;
    v.viewOffsetX = v.viewOffsetY = 65535;
}

// Runs `work` in the timed loop and reports heap allocations per iteration
// and the length of what it produced.
template <typename Work, typename Produced>
void measure(benchmark::State& state, Work work, Produced produced) {
    // Read after the caller's setup, so strings and vectors prepared before the call are not
    // counted.
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        work();
        // Makes the compiler assume that memory is read here, so the stores of one pass can't be
        // dropped because the next pass overwrites them.
        benchmark::ClobberMemory();
    }
    // Taken before the counters are filled in, because adding an entry to that map can itself
    // allocate.
    const std::uint64_t allocations = bench::allocationCount() - before;
    // An average, so an occasional allocation shows as a fraction: 5 allocations in 1000
    // iterations give 0.005.
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(state.iterations()));
    // Asked once the loop is over, so it gives the length left by the last pass. The byte total
    // below multiplies it by the iterations, which holds only if each pass yields the same length.
    state.counters["chars"] = static_cast<double>(produced());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(produced()));
}

void BM_ComposeLongestLine(benchmark::State& state) {
    setLongestRecord();
    measure(state, composeCommandLine, [] { return commandRecord.commandLine.size(); });
}
BENCHMARK(BM_ComposeLongestLine);

// The same number of bytes copied plainly, the floor a composition works against.
void BM_MemcpyLongestLine(benchmark::State& state) {
    setLongestRecord();
    // Composed once outside the timed loop, only to learn the length to copy.
    composeCommandLine();
    const std::size_t length = commandRecord.commandLine.size();
    std::vector<char> source(length + 1, 'x');
    std::vector<char> target(length + 1);
    measure(
        state,
        [&] {
            // One byte more than the line's length is copied, as for a terminator, but the
            // reported length leaves it out.
            std::memcpy(target.data(), source.data(), length + 1);
            benchmark::DoNotOptimize(target.data());
        },
        [&] { return length; });
}
BENCHMARK(BM_MemcpyLongestLine);

// A control for the allocation counter: a text too long for the small-string
// buffer must count one allocation per iteration.
void BM_ControlStringAllocation(benchmark::State& state) {
    // Built before measure() reads the counter, so its own allocation stays out of the result.
    const std::string source(100, 'x');
    measure(
        state,
        [&] {
            std::string copy(source);
            // Letting the pointer escape keeps the compiler from removing the unused copy together
            // with its allocation.
            benchmark::DoNotOptimize(copy.data());
        },
        [&] { return source.size(); });
}
BENCHMARK(BM_ControlStringAllocation);

void BM_ComposeTypicalLine(benchmark::State& state) {
    // The records are globals shared by the benchmarks, so each is put back to its defaults here;
    // otherwise the full texts of an earlier benchmark would lengthen this line.
    commandRecord = CommandRecord{};
    commandRecord.converterPath = R"(C:\KV\KALVINE.EXE)";
    commandRecord.inputFileName = "IN.GIF";
    commandRecord.outputFileName = "OUT.JPG";
    outputOptions = OutputOptions{};
    outputOptions.formatEntry = " -j JPE";
    outputOptions.parameterEntry = " de";
    outputOptions.jpegQuality = 32;
    // Has to follow the three fields above and come before the timing, as the loop only composes.
    // The other fragments stay at their defaults.
    buildOutputFragment();
    generalOptions = GeneralOptions{};
    colourOptions = ColourOptions{};
    scalingOptions = ScalingOptions{};
    viewingOptions = ViewingOptions{};
    measure(state, composeCommandLine, [] { return commandRecord.commandLine.size(); });
}
BENCHMARK(BM_ComposeTypicalLine);

void BM_BuildOutputFragment(benchmark::State& state) {
    // Runs again whenever the library calls this function anew to settle the iteration count,
    // always outside the timed loop.
    setFullRecords();
    measure(state, buildOutputFragment, [] { return outputOptions.outputFragment.size(); });
}
BENCHMARK(BM_BuildOutputFragment);

void BM_BuildGeneralFragment(benchmark::State& state) {
    setFullRecords();
    measure(state, buildGeneralFragment, [] { return generalOptions.generalFragment.size(); });
}
BENCHMARK(BM_BuildGeneralFragment);

void BM_BuildColourFragment(benchmark::State& state) {
    setFullRecords();
    measure(state, buildColourFragment, [] { return colourOptions.colourFragment.size(); });
}
BENCHMARK(BM_BuildColourFragment);

void BM_BuildScalingFragment(benchmark::State& state) {
    setFullRecords();
    measure(state, buildScalingFragment, [] { return scalingOptions.scalingFragment.size(); });
}
BENCHMARK(BM_BuildScalingFragment);

void BM_BuildViewingFragment(benchmark::State& state) {
    setFullRecords();
    measure(state, buildViewingFragment, [] { return viewingOptions.viewingFragment.size(); });
}
BENCHMARK(BM_BuildViewingFragment);

}  // namespace

// The benchmarks prepare their records themselves, so one picked out with a filter doesn't depend
// on another having run first.
BENCHMARK_MAIN();
