// The ids of the dialogs' controls and of the menu's commands, one name per
// id, shared by the templates, the procedures and the tests. Every option
// dialog has OK 1, Clear 1001 and Help 1002. Some ids are also stored in the
// model as the choice they stand for (a view mode, a colour mapping).
#pragma once

namespace ids {

// The menu of the main window.
namespace menu {
enum : int {
    Exit = 40001,
    ConverterPath = 40002,
    HelpContents = 40004,
    About = 40005,
    RunConverter = 40006,
};
}

// The buttons every dialog of the program may have.
namespace common {
enum : int {
    Ok = 1,
    Cancel = 2,
    Clear = 1001,
    Help = 1002,
};
}

// The main command dialog.
namespace main {
enum : int {
    Exit = 2,
    Execute = 1000,
    Clear = common::Clear,
    Help = common::Help,
    InputFile = 1003,
    BrowseInput = 1004,
    OutputFile = 1005,
    BrowseOutput = 1006,
    OutputOptions = 1007,
    GeneralOptions = 1008,
    ColourOptions = 1009,
    ScalingOptions = 1010,
    ViewingOptions = 1011,
    AdditionalOptions = 1012,
    CommandLine = 1013,
};
}

// The converter path dialog.
namespace path {
enum : int {
    Ok = common::Ok,
    Cancel = common::Cancel,
    Help = common::Help,
    Path = 1160,
    Browse = 1170,
};
}

// The About box.
namespace about {
enum : int {
    Ok = common::Ok,
};
}

// The Output options dialog.
namespace output {
enum : int {
    Ok = common::Ok,
    Clear = common::Clear,
    Help = common::Help,
    FormatList = 1150,
    ParameterList = 1151,
    ParameterLabel = 1152,
    Quality = 1153,
    QualityLabel = 1154,
};
}

// The General options dialog.
namespace general {
enum : int {
    Ok = common::Ok,
    Clear = common::Clear,
    Help = common::Help,
    ConserveMemory = 1020,
    DisplayImageStats = 1021,
    KeepOutputName = 1022,
    ProgramInformation = 1023,
    Overwrite = 1024,
    Quiet = 1025,
    Warnings = 1026,
    Wildcard = 1027,
    ConverterHelp = 1028,
    HelpTopicList = 1029,
    OverrideInputType = 1030,
    InputTypeList = 1031,
};
}

// The Colour options dialog.
namespace colour {
enum : int {
    Ok = common::Ok,
    Clear = common::Clear,
    Help = common::Help,
    SpecifyColours = 1040,
    ColoursLabel = 1041,
    Colours = 1042,
    ReserveLabel = 1043,
    Reserve = 1044,
    Dither = 1045,
    Serpentine = 1046,
    DitherTypeLabel = 1047,
    DitherType = 1048,
    PerturbationLabel = 1049,
    Perturbation = 1050,
    InputGamma = 1051,
    InputGammaLabel = 1052,
    InputGammaValue = 1053,
    OutputGamma = 1054,
    OutputGammaLabel = 1055,
    OutputGammaValue = 1056,
    PaletteGamma = 1057,
    PaletteGammaLabel = 1058,
    PaletteGammaValue = 1059,
    TrueColour15 = 1060,
    TrueColour16 = 1061,
    TrueColour24 = 1062,
    TrueColour32 = 1063,
    Paletted = 1064,
    Ega = 1065,
    Uniform = 1066,
    PaletteNone = 1067,
    MappingNone = 1068,
    Spiff = 1069,
    MatchPalette = 1070,
    FalseColour = 1071,
    SpiffTypeLabel = 1072,
    SpiffType = 1073,
    MatchFileLabel = 1074,
    MatchFile = 1075,
    BrowseMatchFile = 1076,
    UndercolourRemoval = 1077,
    UndercolourFileLabel = 1078,
    UndercolourFile = 1079,
    BrowseUndercolourFile = 1080,
    BlackAndWhite = 1081,
    Negate = 1082,
    PaletteSelection = 1083,
    SortType = 1084,
    SelectionType = 1085,
    SwapType = 1086,
    SelectionTypeLabel = 1087,
    SortTypeLabel = 1088,
    SwapTypeLabel = 1089,
};
}

// The Scaling options dialog.
namespace scaling {
enum : int {
    Ok = common::Ok,
    Clear = common::Clear,
    Help = common::Help,
    PreserveAspect = 1100,
    ScaleHorizontally = 1101,
    HorizontalTypeLabel = 1102,
    HorizontalType = 1103,
    HorizontalSize = 1104,
    ScaleVertically = 1105,
    VerticalTypeLabel = 1106,
    VerticalType = 1107,
    VerticalSize = 1108,
    AspectRatio = 1109,
    AspectRatioLabel = 1110,
    DpiX = 1111,
    DpiXLabel = 1112,
    DpiY = 1113,
    DpiYLabel = 1114,
    SpecifyAspectRatio = 1115,
    SpecifyResolution = 1116,
    Neither = 1117,
    Flip = 1118,
    Mirror = 1119,
    Offset = 1120,
    HorizontalUnits = 1121,
    VerticalUnits = 1122,
    OffsetX = 1123,
    OffsetXUnits = 1124,
    OffsetXLabel = 1125,
    OffsetY = 1126,
    OffsetYUnits = 1127,
    OffsetYLabel = 1128,
};
}

// The Viewing options dialog.
namespace viewing {
enum : int {
    Ok = common::Ok,
    Clear = common::Clear,
    Help = common::Help,
    ViewImage = 1130,
    ViewScaled = 1131,
    ViewTrueColour = 1132,
    ViewScaledTrueColour = 1133,
    Resolution = 1134,
    OffsetView = 1135,
    OffsetX = 1136,
    OffsetXLabel = 1137,
    OffsetY = 1138,
    OffsetYLabel = 1139,
};
}

// The console of a run that Execute opens. Esc (IDCANCEL) closes it once the
// converter has ended; its Close button always does.
namespace console {
enum : int {
    Output = 1180,
    Stop = 1181,
    Copy = 1182,
    Close = 1183,
    FilesLabel = 1184,  // a batch's progress: shown once the converter reports one
    Progress = 1185,
    FilesCount = 1186,
    Picture = 1187,  // the result, once a run has made one Qt's readers read
};
}

}  // namespace ids
