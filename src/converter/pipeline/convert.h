// Converting one input file: read, the image operations in their order,
// write through a temporary file beside the output, then view.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"
#include "converter/formats/formats.h"

#include <string>
#include <utility>
#include <vector>

namespace kalvine {

// The output name for an input: the OUTPUT as given (with the format's usual
// extension unless -. or it already has one of the format's extensions),
// inside OUTPUT when that is a directory, or beside the input.
std::string outputNameFor(const Request& request, const OutputPlan& plan, const std::string& input);

struct FileResult {
    int status = 0;             // an ExitStatus
    std::string input, output;  // output: empty when nothing was written
    std::string message;        // the reason of a failure
    std::string statistics;     // -x: one line
    Report report;
    unsigned long width = 0, height = 0;  // the written image
    double seconds = 0;
};

// Converts `input` as the request and plan say. Never throws; never leaves a
// partial output, never writes over the input, and replaces an existing
// output only with -o.
FileResult convertFile(const Request& request, const OutputPlan& plan, const std::string& input);

// A batch writes into OUTPUT when it is a directory, or beside its inputs
// when OUTPUT only names the format by its extension ("*.gif", "OUT.BMP").
// Any other OUTPUT is a directory that is not there: the reason the batch is
// refused before any file is read, or "" when it may go on.
std::string batchOutputProblem(const Request& request, const OutputPlan& plan);

// The written bytes go to a temporary file beside `output`, then take its
// name; without `replace` an output that exists by then is left alone
// (status 4). Throws Failure. The files its format writes beside it (name
// and bytes) are written hidden first too, and land with it.
void writeReplacing(const std::string& output, const std::string& bytes, bool replace,
                    const std::vector<std::pair<std::string, std::string>>& besides = {});

}  // namespace kalvine
