// What each input will cost in memory, known before it is decoded, and the
// files that cannot be converted even alone in the memory this process may use.
#pragma once

#include "converter/command/request.h"
#include "converter/formats/memory_estimate.h"
#include "converter/pipeline/convert.h"
#include "converter/system/memory_budget.h"

#include <optional>
#include <string>
#include <vector>

namespace kalvine {

// Each input's estimate, with the process's pixel memory.
std::vector<MemoryEstimate> fileCosts(const std::vector<std::string>& inputs, const Request& request,
                                      const OutputPlan& plan);

// The refusal (status 5, naming the memory it needs) of a file whose
// estimate is more than `room`; nothing when it fits or is not known.
std::optional<FileResult> refusedForMemory(const std::string& input, const MemoryEstimate& cost,
                                           const MemoryRoom& room);

}  // namespace kalvine
