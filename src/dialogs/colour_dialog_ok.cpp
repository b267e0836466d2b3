// The Colour options dialog's OK: store, check in a fixed order, stop at the
// first failure, else rebuild the fragment and the command line and close.
#include "controls/dialog_helpers.h"
#include "dialogs/colour_dialog.h"
#include "model/colour_options.h"
#include "model/composer.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

using namespace ids;
using namespace win;
using model::colourOptions;

namespace {

void complain(HWND dialog, std::string_view text) { messageBox(dialog, text, "VIViro", MB_ICONEXCLAMATION); }

// The edit read as an unsigned number within lo..hi; nothing when it is no
// number or out of range.
std::optional<uint16_t> readNumber(HWND dialog, int id, unsigned lo, unsigned hi) {
    bool translated = false;
    UINT v = getDlgItemInt(dialog, id, &translated, false);
    if (!translated || v < lo || v > hi) return std::nullopt;
    return static_cast<uint16_t>(v);
}

// The text of the entry the list shows; empty when it shows none.
std::string shownEntry(HWND dialog, int listId) {
    LRESULT index = sendDlgItemMessage(dialog, listId, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return {};
    LRESULT length = sendDlgItemMessage(dialog, listId, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    sendDlgItemMessage(dialog, listId, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::string_view(text.c_str()).size());
    return text;
}

// The one-character code of the entry shown, or `none` when it shows none.
std::string_view shownCode(HWND dialog, int listId, std::string& entry, std::string_view none) {
    entry = shownEntry(dialog, listId);
    return entry.empty() ? none : std::string_view(entry).substr(0, 1);
}

// A gamma edit read into its text (three characters at most); false when the
// text is no gamma value, which then becomes "0.0".
template <typename Text>
bool readGamma(HWND dialog, int id, Text& text) {
    char buf[4] = "";
    getDlgItemText(dialog, id, buf, sizeof buf);
    text.set(buf);
    if (model::isValidGammaText(text.view())) return true;
    text.set("0.0");
    return false;
}

template <typename Text>
bool readFileName(HWND dialog, int id, Text& name) {
    controls::readItemText(dialog, id, name);
    return !name.empty();
}

}  // namespace

void acceptColourOptions(HWND dialog) {
    auto& c = colourOptions;
    storeColourChoices(dialog);

    if (c.specifyColours) {
        auto count = readNumber(dialog, colour::Colours, 2, 256);
        c.colourCount = count.value_or(0);
        if (!count) return complain(dialog, "Colours must be\nin the range 2..256");
        auto reserved = readNumber(dialog, colour::Reserve, 0, 255);
        c.reservedColours = reserved.value_or(0);
        if (!reserved) return complain(dialog, "Reserved colours must be\nin the range 0..255");
    }

    std::string entry;
    if (c.dither) {
        auto perturbation = readNumber(dialog, colour::Perturbation, 0, 127);
        c.perturbation = perturbation.value_or(0);
        if (!perturbation) return complain(dialog, "Perturbation must be\nin the range 0..127");
        entry = shownEntry(dialog, colour::DitherType);
        // The whole code, so that "20", "21" and "22" reach the converter.
        c.ditherType.set(entry.empty() ? std::string_view("1") : model::ditherCode(entry));
    }

    constexpr std::string_view gammaMessage = "Gamma value must be\nin the range 0.0 to 4.0";
    if (c.inputGamma && !readGamma(dialog, colour::InputGammaValue, c.inputGammaText))
        return complain(dialog, gammaMessage);
    if (c.outputGamma && !readGamma(dialog, colour::OutputGammaValue, c.outputGammaText))
        return complain(dialog, gammaMessage);
    if (c.paletteGamma && !readGamma(dialog, colour::PaletteGammaValue, c.paletteGammaText))
        return complain(dialog, gammaMessage);

    if (c.paletteSelection) {
        c.sortType.set(shownCode(dialog, colour::SortType, entry, "0"));
        c.selectionType.set(shownCode(dialog, colour::SelectionType, entry, ""));
        c.swapType.set(shownCode(dialog, colour::SwapType, entry, ""));
    }

    if (c.colourMapping == colour::Spiff) {
        c.spiffType.set(shownCode(dialog, colour::SpiffType, entry, ""));
    } else if (c.colourMapping == colour::MatchPalette || c.colourMapping == colour::FalseColour) {
        if (!readFileName(dialog, colour::MatchFile, c.mappingFile))
            return complain(dialog, "Filename must be supplied");
    }

    if (c.undercolourRemoval && !readFileName(dialog, colour::UndercolourFile, c.undercolourFile))
        return complain(dialog, "Filename must be supplied");

    model::buildColourFragment();
    model::composeCommandLine();
    endDialog(dialog, 0);
}
