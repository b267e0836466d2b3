// Two files of a batch must not end in one output, nor an output replace
// another input of the batch.
#pragma once

#include "converter/command/request.h"
#include "converter/formats/output_plan.h"

#include <string>
#include <vector>

namespace kalvine {

// For each of `inputs` (of the whole `batch`, in its order), why it is
// refused: its output is another input of the batch, or the output of a file
// before it in the batch (the first is written, whichever share it is in);
// "" for a file that may be written.
std::vector<std::string> outputClashes(const Request& request, const OutputPlan& plan,
                                       const std::vector<std::string>& inputs, const std::vector<std::string>& batch);

}  // namespace kalvine
