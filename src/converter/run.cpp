/*
 * Carries a command line through to an exit status: the arguments become a Request, the library is
 * started, the output is planned, then one file or a batch is converted. Either way a file ends as
 * a FileResult, told as progress on `out` or as warnings and failures on `err`. The library has to
 * be started before a request is run, since the memory estimate reads a limit set there. Refusals
 * of the request as a whole come before the first conversion.
 */
#include "converter/run.h"

#include "converter/batch/batch.h"
#include "converter/batch/batch_names.h"
#include "converter/batch/batch_share.h"
#include "converter/batch/file_costs.h"
#include "converter/batch/output_clashes.h"
#include "converter/command/catalogue.h"
#include "converter/command/parser.h"
#include "converter/help_screens.h"
#include "converter/pipeline/palette_output.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/memory_budget.h"
#include "converter/system/quoted.h"
#include "model/batch_report.h"

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#ifndef KALVINE_VERSION
#define KALVINE_VERSION "0"
#endif

namespace kalvine {
namespace {

constexpr const char* kProgram = "kalvine";

void error(std::ostream& err, const std::string& message) { err << kProgram << ": " << message << "\n"; }

void programInformation(std::ostream& out) {
    out << kProgram << " " << KALVINE_VERSION << ", the converter of Kalvine Helper\n"
        << "Image library: " << libraryVersion() << "\n"
        << "Formats written:\n";
    for (const model::OutputFormat& f : model::outputFormats())
        if (formatWritten(f)) out << "  " << formatSwitch(f) << "\t" << formatName(f) << "\n";
}

// One line per file: its name, the output and its size, what was done, the time.
std::string progressLine(const FileResult& r) {
    // A stream of its own, so that the fixed notation and precision set below (1.5 seconds reads
    // 1.50 s) do not stay on the caller's stream.
    std::ostringstream line;
    line << quote(r.input) << " -> " << quote(r.output) << ": " << r.width << "x" << r.height;
    if (!r.report.done.empty()) {
        line << ", ";
        for (std::size_t i = 0; i < r.report.done.size(); ++i) line << (i ? ", " : "") << r.report.done[i];
    }
    line << ", " << std::fixed << std::setprecision(2) << r.seconds << " s";
    return line.str();
}

// `prefix` is a batch's count, or empty for a single file. Warnings come first, for a failed file
// too. A failure is told even when the request is quiet, which silences only the statistics and
// the progress line.
void tell(const Request& request, const FileResult& r, const std::string& prefix, std::ostream& out,
          std::ostream& err) {
    if (request.warnings)
        for (const std::string& w : r.report.warnings)
            err << kProgram << ": warning: " << quote(r.input) << ": " << w << "\n";
    if (r.status != kExitOk) {
        error(err, prefix + r.message);
        return;
    }
    if (request.quiet) return;
    if (!r.statistics.empty()) out << r.statistics << "\n";
    out << prefix << progressLine(r) << "\n";
}

// Warnings about the request itself, before any file.
void requestWarnings(const Request& request, std::ostream& err) {
    if (!request.warnings) return;
    auto warn = [&](const char* what) { err << kProgram << ": warning: " << what << "\n"; };
    for (const std::string& replaced : request.replacedSwitches) warn(replaced.c_str());
    if (request.conserveMemory) warn("-$ has no effect: memory is always used sparingly");
    if (!request.wildcard && request.shareCount) warn("--share has no effect without a batch (--)");
    // Being set is enough here, whatever the value: in an array task a batch may have `--again`
    // without `--share`. A single file draws the warning either way.
    const bool arrayTask = processEnvironment()("SLURM_ARRAY_TASK_ID") != nullptr;
    if (request.again && !(request.wildcard && (request.shareCount || arrayTask)))
        warn("--again has no effect but on a share of a batch");
    if (const std::string memory = memoryVariableProblem(processEnvironment()); !memory.empty()) warn(memory.c_str());
    if (request.inputTypeGiven && request.inputType.empty()) warn("-= without an input type has no effect");
    if (request.paletteOnly && request.format) warn("-L writes a palette: the format switch has no effect");
    if (request.paletteOnly)
        for (const std::string& s : switchesWithoutEffectOnAPalette(request))
            err << kProgram << ": warning: -L writes a palette: " << s << " has no effect on it\n";
}

// A batch, or its share: the share's files whose outputs an earlier run
// completed are passed over (--again converts them too).
int runBatch(const Request& request, const OutputPlan& plan, const std::vector<std::string>& batch, const Share& share,
             std::ostream& out, std::ostream& err) {
    const std::vector<std::string> ofShare = filesOfShare(batch, share);
    std::vector<std::string> inputs;
    if (share.on() && !request.again) {
        // A file refused for its output is reported, not taken for done.
        const std::vector<std::string> clashes = outputClashes(request, plan, ofShare, batch);
        // `clashes` runs parallel to `ofShare`, an empty entry meaning no clash. A file is left
        // out on two conditions together: no clash, and its output already done.
        for (std::size_t i = 0; i < ofShare.size(); ++i)
            if (!clashes[i].empty() || !alreadyDone(ofShare[i], outputNameFor(request, plan, ofShare[i])))
                inputs.push_back(ofShare[i]);
    } else {
        inputs = ofShare;
    }
    // Of a share of 40 files with 15 done, `inputs` holds 25: `done` is 15 and the counts run to
    // 25, not 40. With `--again`, or no share, `done` is 0.
    const std::size_t done = ofShare.size() - inputs.size(), total = inputs.size();
    const std::string name = share.on() ? shareName(share) : std::string();
    std::size_t failed = 0;
    // The report a console follows (model/batch_report.h): its lines' form is kept.
    if (!request.quiet)
        out << model::batchCount(0, total) << model::batchFound(batch.size(), quote(request.input))
            << (share.on() ? model::batchShareFound(name, total, done) : "") << std::endl;
    convertAll(
        request, plan, inputs, machineLimits(),
        [&](const FileResult& r, std::size_t count) {
            if (r.status != kExitOk) ++failed;
            tell(request, r, model::batchCount(count, total), out, err);
            out.flush();  // each line as its file is done, for a console to follow
        },
        nullptr, &batch);
    // A quiet batch still gets its closing line when a file failed, and then on `err`. With 25
    // files and 2 failures it reports 23 and 2.
    if (!request.quiet || failed)
        (failed ? err : out) << kProgram << ": " << model::batchEnd(total - failed, failed)
                             << (share.on() ? model::batchShareEnd(name, done) : "") << "\n";
    return failed ? kExitBatchFailed : kExitOk;
}

int runRequest(const Request& given, std::ostream& out, std::ostream& err) {
    requestWarnings(given, err);
    OutputPlan plan;
    std::vector<std::string> inputs;
    try {
        // Before any file is read: a format that is not written makes nothing.
        plan = given.paletteOnly ? planPalette(given, given.output) : planOutput(given, given.output);
        if (given.wildcard) inputs = batchInputs(given.input);
    } catch (const Failure& f) {
        error(err, f.what());
        return f.status();
    }
    // "DIR/*.EXT" has named the format by its extension; the files go into DIR.
    Request request = given;
    // Done after planning, which was given the output as typed; from here on the copy carries the
    // folder.
    request.output = outputFolderOf(given.output);
    if (!request.wildcard) {
        // The estimate comes first, so that a file refused for memory is not converted at all. The
        // refusal is a FileResult too, told and turned into a status as a conversion's is.
        const MemoryEstimate cost = estimateMemory(request.input, request, plan, pixelMemory());
        const std::optional<FileResult> refused = refusedForMemory(request.input, cost, memoryRoom());
        const FileResult r = refused ? *refused : convertFile(request, plan, request.input);
        tell(request, r, "", out, err);
        return r.status;
    }

    // The order settles which status wins: an output problem (6) is reported before a pattern that
    // matched nothing (5), and that before a bad share (2).
    if (const std::string problem = batchOutputProblem(request, plan); !problem.empty()) {
        error(err, problem);
        return kExitOutputError;
    }
    if (inputs.empty()) {
        error(err, quote(request.input) + ": no file matches");
        return kExitInputError;
    }
    std::string problem;
    const Share share = shareOf(request, processEnvironment(), problem);
    if (!problem.empty()) {
        error(err, problem);
        return kExitUsage;
    }
    return runBatch(request, plan, inputs, share, out, err);
}

}  // namespace

int run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // argv[0] is skipped when there is one; an `argc` of 0 gives an empty list, not a range that
    // starts past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    Request request;
    if (const std::string problem = parseCommandLine(args, request); !problem.empty()) {
        error(err, problem);
        err << "Try '" << kProgram << " -h' for help.\n";
        return kExitUsage;
    }
    if (request.help) {
        out << helpScreen(request.helpTopic.value_or(0));
        return kExitOk;
    }
    // Started only now, so that a usage error or the help screen does not wait for it. argv[0] may
    // be missing, hence the fallback name.
    initializeLibrary(argc > 0 ? argv[0] : kProgram);
    if (request.programInformation) {
        programInformation(out);
        // With an input named as well, the information is printed first and the conversion still
        // runs.
        if (request.input.empty()) return kExitOk;
    }
    try {
        return runRequest(request, out, err);
    } catch (const std::exception& e) {
        // Ends what runRequest let through, with one line and status 1. The text is made printable
        // since it may hold what was read from a file.
        error(err, printable(e.what()));
        return kExitFailure;
    }
}

int run(int argc, char** argv) { return run(argc, argv, std::cout, std::cerr); }

}  // namespace kalvine
