// One table of switches, looked up by the longest prefix that a token begins
// with; each entry reads what follows its prefix (and, for the two-part
// switches, the next token).
#include "converter/command/parser.h"

#include "converter/command/catalogue.h"
#include "converter/system/quoted.h"
#include "model/colour_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvine {
namespace {

using std::string_view;

// The tokens after the one being read, for the switches of two or more
// parts. An empty argument (two blanks in a row on the line Execute split)
// is no switch and no name: it is passed over, except where it stands for
// an empty code in its place (-z's selection and swap).
class Cursor {
public:
    explicit Cursor(std::span<const std::string> args) : args_(args) { skipEmpty(); }
    bool atEnd() const { return next_ >= args_.size(); }
    const std::string& peek() const { return args_[next_]; }
    const std::string& take() {
        const std::string& t = args_[next_++];
        skipEmpty();
        return t;
    }
    // The very next argument, an empty one too; null at the end.
    const std::string* peekInPlace() const { return last_ < args_.size() ? &args_[last_] : nullptr; }
    void takeInPlace() {
        next_ = ++last_;
        skipEmpty();
    }
    std::size_t position() const { return next_; }
    // The arguments taken since `from`, as written ("-c16 4"), the empty ones left out.
    std::string since(std::size_t from) const {
        std::string text;
        for (std::size_t i = from; i < last_; ++i)
            if (!args_[i].empty()) text += (text.empty() ? "" : " ") + args_[i];
        return text;
    }

private:
    void skipEmpty() {
        last_ = next_;
        while (next_ < args_.size() && args_[next_].empty()) ++next_;
    }
    std::span<const std::string> args_;
    std::size_t next_ = 0;  // the next argument that is not empty
    std::size_t last_ = 0;  // the one right after the last taken
};

bool allDigits(string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A plain unsigned decimal, at most nine digits (so nothing overflows).
std::optional<unsigned> number(string_view s) {
    if (!allDigits(s) || s.size() > 9) return std::nullopt;
    unsigned v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::string outOfRange(string_view token, string_view what, unsigned low, unsigned high) {
    return quote(token) + ": " + std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high);
}

// A number in [low, high]: "" and the value, or the message.
std::string readNumber(string_view token, string_view digits, string_view what, unsigned low, unsigned high,
                       unsigned& out) {
    const auto v = number(digits);
    if (!v || *v < low || *v > high) return outOfRange(token, what, low, high);
    out = *v;
    return {};
}

std::optional<unsigned> gammaTenths(string_view text) {
    if (!model::isValidGammaText(text)) return std::nullopt;
    return static_cast<unsigned>((text[0] - '0') * 10 + (text[2] - '0'));
}

using Handler = std::string (*)(Request&, string_view token, string_view rest, Cursor&);

struct Switch {
    string_view prefix;
    Handler read;
};

// A switch that takes nothing after its letters.
template <bool Request::*Flag>
std::string flag(Request& r, string_view token, string_view rest, Cursor&) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    r.*Flag = true;
    return {};
}

template <PaletteMode Mode>
std::string palette(Request& r, string_view token, string_view rest, Cursor&) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    r.paletteMode = Mode;
    return {};
}

std::string helpScreen(Request& r, string_view token, string_view rest, Cursor&) {
    r.help = true;
    r.helpTopic.reset();
    if (rest.empty()) return {};
    unsigned topic = 0;
    if (auto e = readNumber(token, rest, "the help topic", 0, 7, topic); !e.empty()) return e;
    r.helpTopic = topic;
    return {};
}

std::string inputType(Request& r, string_view token, string_view rest, Cursor&) {
    r.inputTypeGiven = true;
    r.inputType.clear();
    if (rest.empty()) return {};
    if (!findInputType(rest)) return quote(token) + ": unknown input type " + quote(rest);
    r.inputType = std::string(rest);
    return {};
}

std::string colours(Request& r, string_view token, string_view rest, Cursor& next) {
    if (auto e = readNumber(token, rest, "the number of colours", 2, 256, r.colourCount); !e.empty()) return e;
    r.reservedColours = 0;
    if (!next.atEnd() && allDigits(next.peek())) {
        const std::string& reserved = next.take();
        if (auto e = readNumber(reserved, reserved, "the number of reserved colours", 0, 255, r.reservedColours);
            !e.empty())
            return e;
    }
    return {};
}

std::string dither(Request& r, string_view token, string_view rest, Cursor& next) {
    Dither d;
    d.on = true;
    if (!rest.empty() && rest[0] == 's') {
        d.serpentine = true;
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        const auto code = number(rest);
        switch (code.value_or(99)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 20:
        case 21:
        case 22:
            d.type = static_cast<DitherType>(*code);
            break;
        default:
            return quote(token) + ": unknown dither type " + quote(rest);
        }
    }
    if (!next.atEnd() && allDigits(next.peek())) {
        const std::string& p = next.take();
        if (auto e = readNumber(p, p, "the dither perturbation", 0, 127, d.perturbation); !e.empty()) return e;
    }
    r.dither = d;
    return {};
}

template <std::optional<unsigned> Request::*Gamma>
std::string gamma(Request& r, string_view token, string_view rest, Cursor&) {
    const auto tenths = gammaTenths(rest);
    // A gamma is a digit, a point and a digit: the form first, then the range.
    const bool form = rest.size() == 3 && allDigits(rest.substr(0, 1)) && rest[1] == '.' && allDigits(rest.substr(2));
    if (!form)
        return quote(token) + ": a gamma is written as a digit, a point and a digit (as " +
               std::string(token.substr(0, 2)) + "2.2)";
    if (!tenths) return quote(token) + ": a gamma must be 0.0 to 4.0";
    r.*Gamma = tenths;
    return {};
}

// -zS L W. The composer always writes both blanks, also around an empty
// code, and Execute keeps an empty argument in its place ("-z0", "", "2":
// the default selection, swap 2). A line split elsewhere may leave the
// empty codes out: the digits that follow are taken in order, selection
// first, and a 3 can only be a swap code.
std::string paletteSelection(Request& r, string_view token, string_view rest, Cursor& next) {
    PaletteSelection s;
    s.on = true;
    unsigned v = 0;
    if (!rest.empty()) {
        if (auto e = readNumber(token, rest, "the palette sort", 0, 4, v); !e.empty()) return e;
        s.sort = static_cast<PaletteSort>(v);
    }
    // The next code: nothing, an empty one (the list's default), or a digit up to `high`.
    enum class Code { None, Empty, Digit };
    auto code = [&](unsigned high, unsigned& value) {
        const std::string* t = next.peekInPlace();
        if (t == nullptr) return Code::None;
        if (t->empty()) {
            next.takeInPlace();
            return Code::Empty;
        }
        if (t->size() != 1 || !allDigits(*t) || static_cast<unsigned>((*t)[0] - '0') > high) return Code::None;
        value = static_cast<unsigned>((*t)[0] - '0');
        next.takeInPlace();
        return Code::Digit;
    };
    // A code that is no selection is read again as the swap (only a 3 can be).
    unsigned selection = 0, swap = 0;
    if (code(2, selection) == Code::Digit) s.selection = static_cast<BoxSelection>(selection);
    if (code(3, swap) == Code::Digit) s.swap = static_cast<IndexSwap>(swap);
    r.paletteSelection = s;
    return {};
}

std::string spiff(Request& r, string_view token, string_view rest, Cursor&) {
    if (rest.empty() || rest == "a")
        r.stretch = Stretch::Histogram;  // the list's default
    else if (rest == "b")
        r.stretch = Stretch::Linearize;
    else if (rest == "c")
        r.stretch = Stretch::HistogramIgnoringBlackAndWhite;
    else
        return quote(token) + ": unknown histogram type " + quote(rest);
    return {};
}

std::string fileAfter(string_view token, Cursor& next, std::string& out) {
    if (next.atEnd()) return quote(token) + ": a file name must follow";
    out = next.take();
    return {};
}

std::string matchPalette(Request& r, string_view token, string_view rest, Cursor& next) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    r.mapping = ColourMapping::MatchPalette;
    return fileAfter(token, next, r.mappingFile);
}

std::string falseColour(Request& r, string_view token, string_view rest, Cursor& next) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    r.mapping = ColourMapping::FalseColour;
    return fileAfter(token, next, r.mappingFile);
}

std::string undercolour(Request& r, string_view token, string_view rest, Cursor& next) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    return fileAfter(token, next, r.undercolourFile);
}

// -X and -Y: [type]size[unit], where type is a to d and unit p, i, c or x.
template <AxisScale Request::*Axis>
std::string axis(Request& r, string_view token, string_view rest, Cursor&) {
    AxisScale a;
    a.on = true;
    if (!rest.empty() && rest[0] >= 'a' && rest[0] <= 'd') {
        a.type = static_cast<ScaleType>(rest[0] - 'a');
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        switch (rest.back()) {
        case 'p':
            a.unit = SizeUnit::Pixels;
            rest.remove_suffix(1);
            break;
        case 'i':
            a.unit = SizeUnit::Inches;
            rest.remove_suffix(1);
            break;
        case 'c':
            a.unit = SizeUnit::Centimetres;
            rest.remove_suffix(1);
            break;
        case 'x':
            a.unit = SizeUnit::Factor;
            rest.remove_suffix(1);
            break;
        default:
            break;
        }
    }
    if (!allDigits(rest)) return "unknown switch " + quote(token);
    if (auto e = readNumber(token, rest, "the size", 1, 9999, a.size); !e.empty()) return e;
    r.*Axis = a;
    return {};
}

std::optional<OffsetUnit> offsetUnit(char c) {
    switch (c) {
    case 'p':
        return OffsetUnit::Pixels;
    case 'i':
        return OffsetUnit::Inches;
    case 'c':
        return OffsetUnit::Centimetres;
    default:
        return std::nullopt;
    }
}

// -_ serves two groups: the Scaling group writes a unit after each number
// ("-_0p15c"), the Viewing group two plain numbers apart ("-_10 20").
std::string offset(Request& r, string_view token, string_view rest, Cursor& next) {
    const std::string imageOffsetForm =
        quote(token) +
        ": the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset "
        "and Yoffset units in the Scaling options)";
    if (allDigits(rest)) {
        // Digits alone: the view offset's X, or an image offset whose units were left out.
        if (next.atEnd() || !allDigits(next.peek()))
            return imageOffsetForm + "; a view offset is X and Y apart (as -_10 20)";
        if (auto e = readNumber(token, rest, "the view offset", 0, 9999, r.viewOffsetX); !e.empty()) return e;
        const std::string& y = next.take();
        if (auto e = readNumber(y, y, "the view offset", 0, 9999, r.viewOffsetY); !e.empty()) return e;
        r.viewOffsetGiven = true;
        return {};
    }
    const std::size_t xEnd = rest.find_first_not_of("0123456789");
    const string_view x = rest.substr(0, xEnd);
    rest.remove_prefix(x.size());
    Offset ox, oy;
    if (rest.empty() || !offsetUnit(rest[0])) return imageOffsetForm;
    ox.unit = *offsetUnit(rest[0]);
    rest.remove_prefix(1);
    if (!rest.empty() && offsetUnit(rest.back())) {
        oy.unit = *offsetUnit(rest.back());
        rest.remove_suffix(1);
    }
    if (x.empty() || !allDigits(rest)) return imageOffsetForm;
    if (auto e = readNumber(token, x, "the X offset", 0, 9999, ox.value); !e.empty()) return e;
    if (auto e = readNumber(token, rest, "the Y offset", 0, 9999, oy.value); !e.empty()) return e;
    r.imageOffsetGiven = true;
    r.imageOffsetX = ox;
    r.imageOffsetY = oy;
    return {};
}

// DNN (the pixel aspect in percent) or DX Y (the resolution in dots per inch).
std::string aspectOrResolution(Request& r, string_view token, string_view rest, Cursor& next) {
    if (!allDigits(rest)) return "unknown switch " + quote(token);
    if (!next.atEnd() && allDigits(next.peek())) {
        const std::string& y = next.take();
        if (auto e = readNumber(token, rest, "the horizontal resolution", 1, 9999, r.dpiX); !e.empty()) return e;
        if (auto e = readNumber(y, y, "the vertical resolution", 1, 9999, r.dpiY); !e.empty()) return e;
        r.pixelAspectPercent = 0;
        return {};
    }
    if (auto e = readNumber(token, rest, "the aspect ratio", 1, 100, r.pixelAspectPercent); !e.empty()) return e;
    r.dpiX = r.dpiY = 0;
    return {};
}

template <ViewMode Mode>
std::string view(Request& r, string_view token, string_view rest, Cursor&) {
    r.viewMode = Mode;
    r.viewWidth = 0;
    if (rest.empty()) return {};
    return readNumber(token, rest, "the screen width", 1, 9999, r.viewWidth);
}

// --share K/N, the share of a batch that one of N tasks converts.
std::string share(Request& r, string_view token, string_view rest, Cursor& next) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    const std::string form = quote(token) + " must be followed by K/N, the share K (0 to N-1) of N";
    if (next.atEnd()) return form;
    const std::string& value = next.take();
    const std::size_t slash = value.find('/');
    unsigned k = 0, n = 0;
    if (slash == std::string::npos || !number(string_view(value).substr(0, slash)) ||
        !number(string_view(value).substr(slash + 1)))
        return form + ", not " + quote(value);
    if (auto e = readNumber(value, string_view(value).substr(slash + 1), "the number of shares", 1, 1000000, n);
        !e.empty())
        return e;
    if (auto e = readNumber(value, string_view(value).substr(0, slash), "the share", 0, n - 1, k); !e.empty()) return e;
    r.shareIndex = k;
    r.shareCount = n;
    return {};
}

std::string palettePrefix(Request& r, string_view token, string_view rest, Cursor&) {
    if (!rest.empty()) return "unknown switch " + quote(token);
    r.paletteOnly = true;
    return {};
}

constexpr std::array kSwitches = {
    // General
    Switch{"-$", flag<&Request::conserveMemory>},
    Switch{"-x", flag<&Request::showStatistics>},
    Switch{"-.", flag<&Request::keepOutputName>},
    Switch{"-?", flag<&Request::programInformation>},
    Switch{"-o", flag<&Request::overwrite>},
    Switch{"-Q", flag<&Request::quiet>},
    Switch{"--W", flag<&Request::warnings>},
    Switch{"--share", share},
    Switch{"--again", flag<&Request::again>},
    Switch{"-h", helpScreen},
    Switch{"-=", inputType},
    // Colour
    Switch{"-b", flag<&Request::blackAndWhite>},
    Switch{"-N", flag<&Request::negate>},
    Switch{"-15", palette<PaletteMode::Bits15>},
    Switch{"-16", palette<PaletteMode::Bits16>},
    Switch{"-24", palette<PaletteMode::Bits24>},
    Switch{"-32", palette<PaletteMode::Bits32>},
    Switch{"-8", palette<PaletteMode::Paletted>},
    Switch{"-E", palette<PaletteMode::Ega>},
    Switch{"-u", palette<PaletteMode::Uniform>},
    Switch{"-c", colours},
    Switch{"-d", dither},
    Switch{"Gi", gamma<&Request::inputGammaTenths>},
    Switch{"Go", gamma<&Request::outputGammaTenths>},
    Switch{"Gp", gamma<&Request::paletteGammaTenths>},
    Switch{"-z", paletteSelection},
    Switch{"-S", spiff},
    Switch{"-f", matchPalette},
    Switch{"-F", falseColour},
    Switch{"-C", undercolour},
    // Scaling
    Switch{"-X", axis<&Request::horizontal>},
    Switch{"-Y", axis<&Request::vertical>},
    Switch{"-_", offset},
    Switch{"-+", flag<&Request::preserveAspect>},
    Switch{"-^", flag<&Request::flip>},
    Switch{"--^", flag<&Request::mirror>},
    Switch{"D", aspectOrResolution},
    // Viewing
    Switch{"-v", view<ViewMode::Plain>},
    Switch{"-V", view<ViewMode::Scaled>},
    Switch{"--v", view<ViewMode::TrueColourPlain>},
    Switch{"--V", view<ViewMode::TrueColourScaled>},
    // Output: the palette switch; the format switches come from the catalogue.
    Switch{"-L", palettePrefix},
};

const Switch* findSwitch(string_view token) {
    const Switch* best = nullptr;
    for (const Switch& s : kSwitches)
        if (token.starts_with(s.prefix) && (!best || s.prefix.size() > best->prefix.size())) best = &s;
    return best;
}

// A format switch: "-j", "--A" and its parameter code, for JPEG/JFIF also the quality.
std::string outputFormat(Request& r, string_view token) {
    const bool twoDash = token.starts_with("--");
    if (token.size() < (twoDash ? 3u : 2u)) return "unknown switch " + quote(token);
    const std::string key = (twoDash ? "--" : " -") + std::string(1, token[twoDash ? 2 : 1]);
    const model::OutputFormat* format = findFormat(key);
    if (!format) return "unknown switch " + quote(token);
    string_view rest = token.substr(twoDash ? 3 : 2);
    unsigned quality = 0;
    if (format->defaultQuality != 0) {
        // JPEG/JFIF: the coding code ("" or "h"), then the quality.
        const std::size_t digits = rest.find_first_of("0123456789");
        const string_view q = digits == string_view::npos ? string_view() : rest.substr(digits);
        rest = rest.substr(0, digits == string_view::npos ? rest.size() : digits);
        if (!q.empty())
            if (auto e = readNumber(token, q, "the JPEG quality", 1, 100, quality); !e.empty()) return e;
    }
    const auto entries = parameterEntries(*format);
    if (entries.empty() && !rest.empty())
        return quote(token) + ": " + std::string(formatName(*format)) + " takes no parameter";
    if (!entries.empty() &&
        std::none_of(entries.begin(), entries.end(), [&](const ParameterEntry& e) { return e.code == rest; }) &&
        !(rest.empty() && format->defaultQuality == 0))
        return quote(token) + ": unknown parameter " + quote(rest) + " of " + std::string(formatName(*format));
    r.format = format;
    r.formatParameter = rest.empty() ? defaultParameterCode(*format) : std::string(rest);
    r.jpegQuality = quality;
    return {};
}

std::string readSwitch(Request& r, const std::string& token, Cursor& next) {
    if (const Switch* s = findSwitch(token))
        return s->read(r, token, string_view(token).substr(s->prefix.size()), next);
    if (token.starts_with("-")) return outputFormat(r, token);
    return "unexpected argument " + quote(token);
}

// What a switch sets: switches of one kind set the same thing (the palette
// or depth, the mapping, the view), each other switch its own, so that the
// later of two takes the earlier one's place.
string_view kindOf(string_view token) {
    static constexpr std::pair<string_view, string_view> kShared[] = {
        {"-15", "palette"}, {"-16", "palette"}, {"-24", "palette"}, {"-32", "palette"}, {"-8", "palette"},
        {"-E", "palette"},  {"-u", "palette"},  {"-f", "mapping"},  {"-F", "mapping"},  {"-v", "view"},
        {"-V", "view"},     {"--v", "view"},    {"--V", "view"},
    };
    const Switch* s = findSwitch(token);
    if (!s) return "format";
    // -_ is the image offset with units, the view offset without.
    if (s->prefix == "-_") return allDigits(token.substr(2)) ? "view offset" : "image offset";
    for (const auto& [prefix, kind] : kShared)
        if (prefix == s->prefix) return kind;
    return s->prefix;
}

// A switch given after another of its kind: the earlier one is noted for
// --W, unless the two are written alike.
void noteReplaced(Request& r, string_view kind, std::string written,
                  std::vector<std::pair<string_view, std::string>>& given) {
    for (auto& [k, earlier] : given)
        if (k == kind) {
            if (earlier != written)
                r.replacedSwitches.push_back(quote(earlier) + " has no effect: " + quote(written) +
                                             ", given after it, takes its place");
            earlier = std::move(written);
            return;
        }
    given.emplace_back(kind, std::move(written));
}

// A token that stands where a file name may stand is a name, unless it is a
// switch: it begins with '-', or it is a whole gamma or D switch ("Gi2.2",
// "D75"), which the composer writes right after the names when no output
// name is given.
bool isName(const std::string& token) {
    if (token.empty() || token[0] == '-') return false;
    if (token.size() == 5 && token[0] == 'G' && (token[1] == 'i' || token[1] == 'o' || token[1] == 'p') &&
        gammaTenths(string_view(token).substr(2)))
        return false;
    if (token[0] == 'D' && allDigits(string_view(token).substr(1))) return false;
    return true;
}

}  // namespace

std::string parseCommandLine(std::span<const std::string> args, Request& request) {
    request = Request{};
    request.arguments.assign(args.begin(), args.end());
    Cursor next(args);
    if (!next.atEnd() && next.peek() == "--") {
        request.wildcard = true;
        next.take();
    }
    if (!next.atEnd() && isName(next.peek())) request.input = next.take();
    if (!next.atEnd() && next.peek() == "-L") {
        request.paletteOnly = true;
        next.take();
    }
    if (!next.atEnd() && isName(next.peek())) request.output = next.take();

    std::vector<std::pair<string_view, std::string>> given;  // each kind, as last written
    while (!next.atEnd()) {
        const std::size_t first = next.position();
        const std::string& token = next.take();
        if (auto e = readSwitch(request, token, next); !e.empty()) return e;
        noteReplaced(request, kindOf(token), next.since(first), given);
    }
    if (request.help || request.programInformation) return {};
    if (request.input.empty()) return request.wildcard ? "no input pattern given after '--'" : "no input file given";
    return {};
}

}  // namespace kalvine
