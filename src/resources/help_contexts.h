// The topics of the help file kv.hlp, one name per context number, shared by
// the procedures that open help and by the tests. A dialog's own context is
// its `Dialog`; F1 on a control opens the topic named after it (several
// controls may share one). The numbers are the help file's and never change.
#pragma once

#include <cstdint>

namespace help {

// The main command dialog (203 is not used).
namespace main {
enum : uint32_t {
    Dialog = 200,
    InputFile = 201,
    OutputFile = 202,
    AdditionalOptions = 204,
};
}

// The Output options dialog. Choosing an output format makes the format's own
// topic current: 1000 plus its place in the format list, TIFF and Targa swapped.
namespace output {
enum : uint32_t {
    Dialog = 101,
    FirstFormat = 1001,
    LastFormat = 1062,
};
}

// The General options dialog.
namespace general {
enum : uint32_t {
    Dialog = 102,
    ConserveMemory = 110,
    DisplayImageStats = 111,
    KeepOutputName = 112,
    ConverterHelp = 113,
    OverrideInputType = 114,
    Overwrite = 115,
    ProgramInformation = 116,
    Quiet = 117,
    Warnings = 118,
    Wildcard = 119,
};
}

// The Scaling options dialog.
namespace scaling {
enum : uint32_t {
    Dialog = 103,
    Flip = 130,
    Mirror = 131,
    Offset = 132,
    PreserveAspect = 133,
    ScaleHorizontally = 134,
    ScaleVertically = 135,
    AspectRatio = 136,
    Resolution = 137,
};
}

// The Colour options dialog.
namespace colour {
enum : uint32_t {
    Dialog = 104,
    BlackAndWhite = 150,
    SpecifyColours = 151,
    Dither = 152,
    Ega = 153,
    FalseColour = 154,
    Gamma = 155,
    MatchPalette = 156,
    Negate = 157,
    Paletted = 158,
    PaletteSelection = 159,
    Spiff = 160,
    TrueColour15 = 161,
    TrueColour16 = 162,
    TrueColour24 = 163,
    TrueColour32 = 164,
    UndercolourRemoval = 165,
};
}

// The Viewing options dialog.
namespace viewing {
enum : uint32_t {
    Dialog = 105,
    OffsetView = 140,
    ViewImage = 141,
    ViewTrueColour = 142,
    ViewScaled = 143,
    ViewScaledTrueColour = 144,
};
}

// The converter path dialog answers its Help with a message box; its topic
// is read from the contents.
namespace path {
enum : uint32_t {
    Dialog = 300,
};
}

// The console window of a run.
namespace console {
enum : uint32_t {
    Dialog = 301,
};
}

}  // namespace help
