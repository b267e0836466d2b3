/*
 * Finds the inputs whose output name collides within the batch. Names are gathered from the whole
 * batch, not just this task's inputs, so tasks given the same batch reach the same verdict without
 * talking to each other.
 */
#include "converter/batch/output_clashes.h"

#include "converter/pipeline/convert.h"
#include "converter/system/quoted.h"

#include <map>
#include <set>
#include <string_view>

namespace kalvine {

std::vector<std::string> outputClashes(const Request& request, const OutputPlan& plan,
                                       const std::vector<std::string>& inputs, const std::vector<std::string>& batch) {
    std::map<std::string, const std::string*> firstWith;
    const std::set<std::string_view> isInput(batch.begin(), batch.end());
    // emplace leaves an existing entry alone, so the earliest input keeps the name; the pointers
    // refer into batch.
    for (const std::string& input : batch) firstWith.emplace(outputNameFor(request, plan, input), &input);
    std::vector<std::string> clashes(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string output = outputNameFor(request, plan, inputs[i]);
        // A file whose output is its own name is no clash here.
        if (output != inputs[i] && isInput.contains(output))
            clashes[i] = quote(output) + ": is another input of this batch: it is not written over";
        else if (const auto first = firstWith.find(output); first != firstWith.end() && *first->second != inputs[i])
            clashes[i] = quote(output) + ": is also the output of " + quote(*first->second) + ": it is written once";
    }
    return clashes;
}

}  // namespace kalvine
