/*
 * Builds the texts of a batch report and reads the same report back out of a run's mixed output.
 * The batch functions only return strings. BatchProgress keeps state between calls: take() joins
 * arriving pieces into lines, line() turns each report line into counts, and end() handles a last
 * line that had no line end. Both halves spell out the same wording, so a phrase changed in one,
 * such as " converted, ", must be changed in the other.
 */
#include "model/batch_report.h"

#include <algorithm>
#include <charconv>

namespace model {

namespace {

constexpr std::string_view kProgram = "kalvine: ";
// Longer than any line of the report worth reading; a flood without line
// ends is not kept.
constexpr std::size_t kLongestLine = 64 * 1024;

// Reads a decimal number at the front of `s` and removes it.
bool takeNumber(std::string_view& s, std::size_t& value) {
    const char* end = s.data() + s.size();
    auto [ptr, error] = std::from_chars(s.data(), end, value);
    // On failure, overflow included, `s` keeps its text and `value` its old number. No sign or
    // leading blank is accepted, since from_chars takes neither for an unsigned type.
    if (error != std::errc() || ptr == s.data()) return false;
    s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
    return true;
}

bool takeText(std::string_view& s, std::string_view text) {
    if (!s.starts_with(text)) return false;
    s.remove_prefix(text.size());
    return true;
}

}  // namespace

std::string batchCount(std::size_t done, std::size_t total) {
    // Appended piece by piece: GCC 12 warns falsely of "[" + a temporary.
    std::string count = "[";
    count += std::to_string(done);
    count += '/';
    count += std::to_string(total);
    count += "] ";
    return count;
}

std::string batchFound(std::size_t total, std::string_view pattern) {
    return std::to_string(total) + (total == 1 ? " file matches " : " files match ") + std::string(pattern);
}

std::string batchEnd(std::size_t converted, std::size_t failed) {
    return std::to_string(converted) + " converted, " + std::to_string(failed) + " failed";
}

std::string batchShareFound(std::string_view share, std::size_t converts, std::size_t done) {
    std::string text = "; " + std::string(share) + " converts " + std::to_string(converts) + " of them";
    if (done) text += ", " + std::to_string(done) + " more done already";
    return text;
}

std::string batchShareEnd(std::string_view share, std::size_t done) {
    // With nothing done already only ", SHARE" remains. line() accepts either form, because both
    // put a comma straight after " failed".
    std::string text = done ? ", " + std::to_string(done) + " done already" : std::string();
    return text + ", " + std::string(share);
}

void BatchProgress::take(std::string_view text) {
    // A line may be spread over several calls: "[1/" and then "3] a\n" reach line() as one text,
    // with pending_ holding the first piece in between.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view part = text.substr(0, nl);
        if (!overlong_) pending_.append(part);
        if (pending_.size() > kLongestLine) {
            pending_.clear();
            overlong_ = true;  // the rest of this line is passed over too
        }
        if (nl == std::string_view::npos) return;
        if (!overlong_) line(pending_);
        pending_.clear();
        overlong_ = false;
        text.remove_prefix(nl + 1);
    }
}

void BatchProgress::line(std::string_view s) {
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    const bool program = takeText(s, kProgram);
    std::size_t done = 0, total = 0;
    // Parsed on a copy, so that a line without a full count leaves `s` whole for the end line's
    // pattern below.
    std::string_view count = s;
    if (takeText(count, "[") && takeNumber(count, done) && takeText(count, "/") && takeNumber(count, total) &&
        takeText(count, "] ")) {
        // The first accepted count fixes the total. With 10 fixed, "[3/12] " and "[11/10] " are
        // both dropped, as is any count after the end line.
        if (finished_ || total == 0 || done > total || (total_ != 0 && total != total_)) return;
        total_ = total;
        // A failure and a success may reach the output in either order.
        done_ = std::max(done_, done);
        // The set makes a repeated failure line count once. Count 0 is excluded because it belongs
        // to the opening line, not to a file.
        if (program && done > 0 && failures_.insert(done).second) ++failed_;
        return;
    }
    std::size_t converted = 0, failed = 0;
    if (program && takeNumber(s, converted) && takeText(s, " converted, ") && takeNumber(s, failed) &&
        (s == " failed" || s.starts_with(" failed, ")) && total_ != 0) {
        // The end line overrides the running counts: "7 converted, 2 failed" gives 9 done and 2
        // failed, even if fewer lines were seen. The total is raised if needed, so that done never
        // exceeds it.
        done_ = converted + failed;
        total_ = std::max(total_, done_);
        failed_ = failed;
        finished_ = true;
    }
}

void BatchProgress::end(bool completed) {
    if (!pending_.empty() && !overlong_) {
        line(pending_);
        pending_.clear();
    }
    // Successes are not written under -Q, so the last count read can lag behind the total even
    // though the whole batch was gone through.
    if (completed && total_ != 0) done_ = total_;
}

}  // namespace model
