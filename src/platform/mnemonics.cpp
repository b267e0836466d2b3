// The mnemonic markers of a control's or a menu's text: a lone '&' marks the
// next character as the one Alt (or, in a dialog, the key alone) chooses it
// by; "&&" stands for '&' itself.
#include "platform/layer_state.h"

namespace win {

std::string withoutMnemonics(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace layer {

char mnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return base::asciiLower(text[i + 1]);
    }
    return 0;
}

}  // namespace layer

}  // namespace win
