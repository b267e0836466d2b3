// The standard library repairs no UTF-8 and the layer has no Qt, so the few
// rules of well-formed UTF-8 are written out here.
#include "platform/os/output_text.h"

namespace win {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the sequence a lead byte starts and the range its second
// byte must lie in (which rules out overlong forms, surrogates and values
// past U+10FFFF); 0 for a byte that starts none.
struct Lead {
    int length;
    unsigned char low, high;
};

Lead leadOf(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};
    if (c == 0xED) return {3, 0x80, 0x9F};
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

void appendValidUtf8(std::string& out, std::string& pending, std::string_view bytes, bool final) {
    std::string joined;
    if (!pending.empty()) {
        joined = pending;
        joined.append(bytes);
        bytes = joined;
        pending.clear();
    }
    std::size_t i = 0, runStart = 0;
    const std::size_t n = bytes.size();
    auto flushRun = [&](std::size_t end) { out.append(bytes.substr(runStart, end - runStart)); };
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const Lead lead = leadOf(c);
        int k = 1;
        bool cutOff = false;
        if (lead.length > 0) {
            for (; k < lead.length; ++k) {
                if (i + k >= n) {
                    cutOff = true;
                    break;
                }
                const auto b = static_cast<unsigned char>(bytes[i + k]);
                const unsigned char low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
                if (b < low || b > high) break;
            }
            if (k == lead.length) {
                i += static_cast<std::size_t>(k);
                continue;
            }
        }
        flushRun(i);
        if (cutOff && !final) {
            pending.assign(bytes.substr(i));
            return;
        }
        out.append(kReplacement);
        i += static_cast<std::size_t>(cutOff ? n - i : k);
        runStart = i;
    }
    flushRun(n);
}

std::size_t lineCutPoint(std::string_view text, std::size_t from) {
    if (from >= text.size()) return text.size();
    std::size_t nl = text.find('\n', from);
    if (nl != std::string_view::npos && nl - from < kLineSearch) return nl + 1;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    return from;
}

void appendVisibleControls(std::string& out, bool& afterReturn, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        const bool lineEndAfterReturn = c == '\n' && afterReturn;
        afterReturn = false;
        if ((c >= 0x20 && c != 0x7F && !c1) || c == '\t' || (c == '\n' && !lineEndAfterReturn)) continue;
        out.append(text.substr(runStart, i - runStart));
        runStart = i + 1;
        if (lineEndAfterReturn) continue;  // the return has ended the line
        if (c == '\r') {
            out += '\n';
            afterReturn = true;
        } else if (c1) {
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
            runStart = i + 1;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    out.append(text.substr(runStart));
}

void appendBrokenLines(std::string& out, std::size_t& lineLength, std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t room = limit > lineLength ? limit - lineLength : 0;
        const std::size_t nl = text.find('\n', i);
        const std::size_t lineEnd = nl == std::string_view::npos ? text.size() : nl;
        if (lineEnd - i <= room) {
            // The rest of this line fits: up to and with its line break.
            const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
            out.append(text.substr(i, end - i));
            lineLength = nl == std::string_view::npos ? lineLength + (end - i) : 0;
            i = end;
            continue;
        }
        // The line is too long: as much as fits, after a blank where there
        // is one (a value and its unit stay together), else at a character
        // boundary. A blank of a piece already appended is passed over: that
        // text is shown already.
        std::size_t cut = i + room;
        const std::size_t blank = room > 0 ? text.find_last_of(" \t", cut - 1) : std::string_view::npos;
        if (blank != std::string_view::npos && blank >= i) cut = blank + 1;
        while (cut > i && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        if (cut == i && lineLength == 0) {
            // Not even one character fits an empty line (a limit below 4):
            // it goes on the line by itself.
            cut = i + 1;
            while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
            out.append(text.substr(i, cut - i));
            lineLength = cut - i;
            i = cut;
            continue;
        }
        out.append(text.substr(i, cut - i));
        out += '\n';
        lineLength = 0;
        i = cut;
    }
}

}  // namespace win
