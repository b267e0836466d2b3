/*
 * Reads formats, their parameter codes and the input types out of the string table, by ranges of
 * consecutive ids. Names and entry texts are views into that table, while codes are copied. The
 * lookups compare exactly and return null when nothing matches.
 */
#include "converter/command/catalogue.h"

#include "resources/string_table.h"

namespace kalvine {
namespace {

constexpr int kFirstInputType = 211;
constexpr int kLastInputType = 266;

std::string_view text(int id) {
    const char* t = res::stringTableText(id);
    return t ? std::string_view(t) : std::string_view();
}

// The code of a list entry: what stands before its first blank.
std::string codeOf(std::string_view entry) { return std::string(entry.substr(0, entry.find(' '))); }

}  // namespace

const model::OutputFormat* findFormat(std::string_view switchText) {
    for (const model::OutputFormat& f : model::outputFormats())
        if (switchText == f.switchText) return &f;
    return nullptr;
}

// The entry must have at least four characters, since substr throws beyond the end.
std::string_view formatName(const model::OutputFormat& format) { return text(format.id).substr(4); }

std::string_view formatSwitch(const model::OutputFormat& format) {
    std::string_view s = format.switchText;
    return s[0] == ' ' ? s.substr(1) : s;
}

std::vector<ParameterEntry> parameterEntries(const model::OutputFormat& format) {
    std::vector<ParameterEntry> entries;
    // A first id of 0 marks a format without a parameter list; otherwise both ends of the range
    // belong to it.
    if (format.firstParameterId == 0) return entries;
    for (int id = format.firstParameterId; id <= format.lastParameterId; ++id)
        entries.push_back({codeOf(text(id)), text(id)});
    return entries;
}

std::string defaultParameterCode(const model::OutputFormat& format) {
    if (!format.defaultParameter) return {};
    // The prefix picks the first entry that begins with it; that entry's code counts.
    const std::string_view prefix = format.defaultParameter;
    // An empty result can mean that no entry matched or that the matching entry begins with a
    // blank and so has an empty code.
    for (const ParameterEntry& e : parameterEntries(format))
        if (e.text.substr(0, prefix.size()) == prefix) return e.code;
    return {};
}

const std::vector<InputType>& inputTypes() {
    // Built on the first call and never changed, so pointers from findInputType stay valid.
    static const std::vector<InputType> types = [] {
        std::vector<InputType> v;
        for (int id = kFirstInputType; id <= kLastInputType; ++id) {
            const std::string_view entry = text(id);
            // The code fills two columns: "1 " is cut to "1", while "24" has no blank and stays
            // whole.
            std::string code = codeOf(entry.substr(0, 2));
            std::string_view name = entry.substr(2);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            v.push_back({std::move(code), name});
        }
        return v;
    }();
    return types;
}

const InputType* findInputType(std::string_view code) {
    for (const InputType& t : inputTypes())
        if (t.code == code) return &t;
    return nullptr;
}

}  // namespace kalvine
