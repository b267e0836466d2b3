/*
 * Estimates the memory each input needs and turns an estimate that exceeds the room into a
 * finished failure result, so that such a file can be reported without being converted.
 */
#include "converter/batch/file_costs.h"

#include "converter/system/failure.h"
#include "converter/system/library.h"
#include "converter/system/quoted.h"

namespace kalvine {

std::vector<MemoryEstimate> fileCosts(const std::vector<std::string>& inputs, const Request& request,
                                      const OutputPlan& plan) {
    std::vector<MemoryEstimate> costs;
    costs.reserve(inputs.size());
    // Read once, so that all estimates of the batch rest on the same figure.
    const unsigned long long pixels = pixelMemory();
    for (const std::string& input : inputs) costs.push_back(estimateMemory(input, request, plan, pixels));
    return costs;
}

std::optional<FileResult> refusedForMemory(const std::string& input, const MemoryEstimate& cost,
                                           const MemoryRoom& room) {
    // An unknown estimate lets the file through, and one exactly equal to the room still fits.
    if (!cost.known || cost.bytes <= room.bytes) return std::nullopt;
    FileResult r;
    r.input = input;
    r.status = kExitInputError;
    r.message = quote(input) + ": needs " + sizeText(cost.bytes) + " of memory to be converted, more than the " +
                sizeText(room.bytes) + " this process may use (" + room.source + ")";
    return r;
}

}  // namespace kalvine
