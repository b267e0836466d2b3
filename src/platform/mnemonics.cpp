// The mnemonic markers of a control's or a menu's text: a lone '&' marks the
// next character as the one Alt (or, in a dialog, the key alone) chooses it
// by; "&&" stands for '&' itself.
#include "platform/layer_state.h"

namespace win {

ShownText shownText(std::string_view text) {
    ShownText shown;
    shown.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                shown.text += '&';
                ++i;
            } else if (i + 1 < text.size() && !shown.mnemonic) {
                shown.mnemonic = shown.text.size();  // the first marker counts, as for the keys
            }
            continue;
        }
        shown.text += text[i];
    }
    return shown;
}

std::string withoutMnemonics(std::string_view text) { return shownText(text).text; }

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
