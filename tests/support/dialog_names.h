// What a screen reader is to hear of every control of every dialog of the
// program, in template order: its name and the kind of control it is. The
// layer's naming rules are checked against it headless, and the Qt driver's
// hand-over of the names and roles on the offscreen platform.
#pragma once

#include "platform/driver.h"
#include "resources/control_ids.h"

#include <span>

namespace test::names {

using K = win::WindowKind;
inline constexpr K Push = K::PushButton, Check = K::CheckBox, Radio = K::RadioButton, Edit = K::Edit,
                   TextBox = K::TextBox, List = K::DropDownList, Text = K::Text, Group = K::GroupBox, Spin = K::Custom,
                   Picture = K::Icon;

// One control as assistive technology sees it, in template order.
struct Seen {
    const char* name;
    win::WindowKind kind;
};

inline constexpr Seen kMain[] = {
    {"Input image", Group},
    {"Output image", Group},
    {"Options", Group},
    {"Execute", Push},
    {"Clear", Push},
    {"Help", Push},
    {"Exit", Push},
    // Told apart by the box each sits in.
    {"Input image Browse...", Push},
    {"Output image Browse...", Push},
    {"Output...", Push},
    {"General...", Push},
    {"Scaling...", Push},
    {"Colour...", Push},
    {"Viewing...", Push},
    {"Additional options", Text},
    {"Additional options", Edit},
    {"MSDOS command line", Text},
    {"MSDOS command line", TextBox},
    // Their own labels follow them, and the text before them is the command line's.
    {"Input image Filename", Edit},
    {"Output image Filename", Edit},
    {"Filename", Text},
    {"Filename", Text},
};

inline constexpr Seen kPath[] = {
    {"OK", Push},   {"Cancel", Push},    {"Kalvine pathname/filename", Edit}, {"Kalvine pathname/filename", Text},
    {"Help", Push}, {"Browse...", Push},
};

inline constexpr Seen kAbout[] = {
    {"", Picture},
    {"Kalvine Helper V1.01", Text},
    {"A dialog front end for the", Text},
    {"Kalvine image converter", Text},
    {"Linux edition", Text},
    {"Settings: VIVIRO.INI in your", Text},
    {"configuration directory", Text},
    {"Help: kv.hlp beside the program,", Text},
    {"F1 in the main and option dialogs", Text},
    {"OK", Push},
};

inline constexpr Seen kOutput[] = {
    {"OK", Push},
    {"Clear", Push},
    {"Help", Push},
    {"Output file type", List},
    {"Output file type", Text},
    {"Parameter", List},
    {"Parameter", Text},
    {"JPEG quality up", Spin},
    {"JPEG quality", Edit},
    {"JPEG quality down", Spin},
    {"JPEG quality", Text},
};

inline constexpr Seen kGeneral[] = {
    {"OK", Push},
    {"Clear", Push},
    {"Help", Push},
    {"Conserve memory", Check},
    {"Display image stats", Check},
    {"Do not alter output filename", Check},
    {"Program information", Check},
    {"Overwrite", Check},
    {"Quiet", Check},
    {"Warnings", Check},
    {"Wildcard", Check},
    // No text labels the lists: the check boxes above them that switch them on
    // do. Named alike (the first "Help" is the dialog's button), the later
    // ones are told apart by their kind.
    {"Help check box", Check},
    {"Help list", List},
    {"Override input type", Check},
    {"Override input type list", List},
};

inline constexpr Seen kColour[] = {
    {"OK", Push},
    {"Clear", Push},
    {"Help", Push},
    {"Colours", Group},
    {"Specify colours", Check},
    {"colours up", Spin},
    {"colours", Edit},
    {"colours down", Spin},
    {"colours", Text},
    {"reserve up", Spin},
    {"reserve", Edit},
    {"reserve down", Spin},
    {"reserve", Text},
    {"Dithering", Group},
    {"Dither", Check},
    {"Serpentine raster", Check},
    {"dither type", Text},
    {"dither type", List},
    {"perturbation up", Spin},
    {"perturbation", Edit},
    {"perturbation down", Spin},
    {"perturbation", Text},
    // Three texts read "value": the check box on each line tells them apart.
    {"Gamma correction", Group},
    {"Input", Check},
    {"Input value up", Spin},
    {"Input value", Edit},
    {"Input value down", Spin},
    {"value", Text},
    {"Output", Check},
    {"Output value up", Spin},
    {"Output value", Edit},
    {"Output value down", Spin},
    {"value", Text},
    {"Palette", Check},
    {"Palette value up", Spin},
    {"Palette value", Edit},
    {"Palette value down", Spin},
    {"value", Text},
    {"Palette", Group},
    {"15 bits true colour", Radio},
    {"16 bits true colour", Radio},
    {"24 bits true colour", Radio},
    // The two "none": the first sits in the box "Palette".
    {"32 bits true colour", Radio},
    {"Paletted", Radio},
    {"EGA", Radio},
    {"Uniform", Radio},
    {"Palette none", Radio},
    {"", Group},
    {"none", Radio},
    {"Spiff", Radio},
    {"Match Palette", Radio},
    {"False Colour", Radio},
    {"Spiff type", Text},
    {"Spiff type", List},
    {"Filename", Text},
    {"Filename", Edit},
    {"Browse...", Push},
    // The second "Filename" and its "Browse...": their box's check box tells them apart.
    {"", Group},
    {"Undercolour removal", Check},
    {"Filename", Text},
    {"Undercolour removal Filename", Edit},
    {"Undercolour removal Browse...", Push},
    {"Black & White", Check},
    {"Negate", Check},
    {"", Group},
    {"Palette selection", Check},
    {"sort type", Text},
    {"sort type", List},
    {"selection type", Text},
    {"selection type", List},
    {"swap type", Text},
    {"swap type", List},
};

inline constexpr Seen kScaling[] = {
    {"OK", Push},
    {"Clear", Push},
    {"Help", Push},
    {"Preserve aspect ratio", Check},
    // The size fields and the units lists are named by the check box that
    // switches them on, and told apart from it by their kind.
    {"Scale image horizontally", Check},
    {"scale type", Text},
    {"Scale image horizontally scale type", List},
    {"Scale image horizontally field", Edit},
    {"Scale image vertically", Check},
    {"scale type", Text},
    {"Scale image vertically scale type", List},
    {"Scale image vertically field", Edit},
    // Runs of blanks read as one.
    {"% aspect ratio", Edit},
    {"% aspect ratio", Text},
    {"dpi X", Edit},
    {"dpi X", Text},
    {"dpi Y", Edit},
    {"dpi Y", Text},
    {"Specify image aspect ratio", Radio},
    {"Specify image resolution", Radio},
    {"Neither", Radio},
    {"Flip Image", Check},
    {"Mirror Image", Check},
    {"Offset Image", Check},
    {"Scale image horizontally list", List},
    {"Scale image vertically list", List},
    {"Xoffset [units]", Edit},
    {"Xoffset [units] list", List},
    {"Xoffset [units]", Text},
    {"Yoffset [units]", Edit},
    {"Yoffset [units] list", List},
    {"Yoffset [units]", Text},
};

inline constexpr Seen kViewing[] = {
    {"OK", Push},
    {"Clear", Push},
    {"Help", Push},
    {"View image", Radio},
    {"View scaled image", Radio},
    {"View image in true colour mode", Radio},
    {"View scaled image in true colour mode", Radio},
    {"horizontal resolution", List},
    {"horizontal resolution", Text},
    {"Offset View", Check},
    {"Xoffset", Edit},
    {"Xoffset", Text},
    {"Yoffset", Edit},
    {"Yoffset", Text},
};

// The dialogs, by the template they come from.
struct DialogNames {
    const char* templateName;
    std::span<const Seen> controls;
};
inline constexpr DialogNames kDialogs[] = {
    {"MAINDLG", kMain},      {"PATHCFGDLG", kPath},  {"ABOUTDLG", kAbout},     {"OUTOPTDLG", kOutput},
    {"GENOPTDLG", kGeneral}, {"COLOPTDLG", kColour}, {"SCALOPTDLG", kScaling}, {"VIEWOPTDLG", kViewing},
};

}  // namespace test::names
