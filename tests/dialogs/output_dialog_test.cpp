// The Output options dialog, driven as a user would from the main command dialog.
#include "controls/context_help.h"
#include "controls/spin_button.h"
#include "model/composer.h"
#include "model/output_options.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "support/option_road.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {


// Scripts a user's actions in the Output dialog and checks the controls, the stored options and
// the composed command line along the way. The tests queue clicks, picks and checks on a
// ScriptedDriver inside session, which resets the output options and opens the main command
// dialog. The main path runs from a pick in the format list, through the parameter list and the
// JPEG quality edit, to OK, which turns the choice into a switch. A script must close the Output
// dialog itself, correcting a refused quality where needed, because the session then leaves the
// program. The constant is the message expected when OK refuses a quality.
const char* const kRangeMessage = "JPEG quality must be\nin the range 1..100";

// Opens the main command dialog, runs `body` (which opens and closes the
// Output dialog as it likes), then leaves the program.
int session(ScriptedDriver& s, const std::function<void(ScriptedDriver&)>& body) {
    // Tests that run several sessions in one process start each from the start state.
    model::resetOutputOptions();
    // The road's result goes back to the caller; the first two tests require it to be 0, the
    // others ignore it.
    return test::mainDialogRoad(s, body);
}

// The spin button of the open dialog whose text is `text`.
HWND spinButton(const ScriptedDriver& s, const std::string& text) {
    // Both the window class and the text must match, so another child window with the same text is
    // passed over. The first match in child order is returned.
    for (HWND h : childWindows(s.activeWindow()))
        if (getClassName(h) == "SpinBtn" && getWindowText(h) == text) return h;
    // A fatal ASSERT cannot stand in a function that returns a value, so ADD_FAILURE marks the
    // test as failed and control goes on to the return of 0.
    ADD_FAILURE() << "no spin button " << text;
    return 0;
}

// A click on a spin button, as a step: the button is looked up when the step
// runs, since the dialog's windows do not exist while the script is written.
ScriptedDriver& clickSpin(ScriptedDriver& s, const std::string& text) {
    // The text is captured by value because the step runs after this call has returned, when the
    // reference parameter may no longer be valid. The driver is captured by reference and so must
    // outlive its script.
    s.expect([&s, text] { inputMouse(spinButton(s, text), WM_LBUTTONDOWN, 5, 5); });
    return s.expect([&s, text] { inputMouse(spinButton(s, text), WM_LBUTTONUP, 5, 5); });
}

// Requests keep their order and repeats, so a test can compare the whole sequence of opened topics
// in one go.
std::vector<DWORD> helpContexts(const ScriptedDriver& s) {
    std::vector<DWORD> out;
    for (const auto& h : s.helpRequests)
        if (h.command == HELP_CONTEXT) out.push_back(h.data);  // not the HELP_QUIT at the exit
    return out;
}

}  // namespace

// With no format selected, OK accepts the dialog, leaves both entries and the fragment empty and
// adds nothing after the program name.
TEST(OutputDialog, FirstOpeningShowsNoFormatAndOkLeavesTheGroupEmpty) {
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [](ScriptedDriver& s) {
                          s.click(main::OutputOptions).expect([&] {
                              EXPECT_EQ(s.activeCaption(), "Output Options");
                              std::vector<std::string> formats = s.items(output::FormatList);
                              // Fatal on purpose: the checks below read index 30 and the last
                              // entry, which a shorter or empty list would not have.
                              ASSERT_EQ(formats.size(), 62u);
                              EXPECT_EQ(formats.front(), "--A ADEX");
                              // Index 30, counted from zero, is also the number that
                              // OnlyTheClosingOfTheListAppliesAFormat sends to select JPEG
                              // directly, so the two must change together.
                              EXPECT_EQ(formats[30], " -j JPEG/JFIF");
                              EXPECT_EQ(formats.back(), "--w XWD");
                              EXPECT_EQ(s.selection(output::FormatList), -1);
                              EXPECT_TRUE(s.enabled(output::FormatList));
                              EXPECT_TRUE(s.items(output::ParameterList).empty());
                              EXPECT_FALSE(s.enabled(output::ParameterList));
                              EXPECT_EQ(s.text(output::ParameterLabel), "Parameter");
                              EXPECT_FALSE(s.enabled(output::ParameterLabel));
                              EXPECT_EQ(s.text(output::Quality), "");
                              EXPECT_FALSE(s.enabled(output::Quality));
                              EXPECT_FALSE(s.enabled(output::QualityLabel));
                          });
                          s.click(IDOK).expect([&] {
                              EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                              EXPECT_EQ(model::outputOptions.formatEntry.view(), "");
                              EXPECT_EQ(model::outputOptions.parameterEntry.view(), "");
                              EXPECT_EQ(model::outputOptions.outputFragment.view(), "");
                              EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                          });
                      }),
              0);
}

// A pick of JPEG alone is enough for a valid OK: it fills the coding list, selects the starred
// entry and puts 32 into the quality edit.
TEST(OutputDialog, JpegShowsCodingAndQualityAndOkWritesTheSwitch) {
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [](ScriptedDriver& s) {
                          s.click(main::OutputOptions).pick(output::FormatList, " -j").expect([&] {
                              EXPECT_EQ(s.text(output::ParameterLabel), "Coding");
                              EXPECT_TRUE(s.enabled(output::ParameterLabel));
                              EXPECT_EQ(s.items(output::ParameterList),
                                        (std::vector<std::string>{" default Huffman coding*",
                                                                  "h optimum Huffman coding"}));
                              EXPECT_EQ(s.selection(output::ParameterList), 0);
                              EXPECT_TRUE(s.enabled(output::ParameterList));
                              EXPECT_EQ(s.text(output::Quality), "32");
                              EXPECT_TRUE(s.enabled(output::Quality));
                              EXPECT_TRUE(s.enabled(output::QualityLabel));
                              EXPECT_EQ(controls::helpContext, 1031u);
                          });
                          s.click(IDOK).expect([&] {
                              // The fragment carries its own leading blank, so it can follow the
                              // program name directly. The default coding adds no letter, while
                              // the optimum one would put an h before the number, as in -jh75.
                              EXPECT_EQ(model::outputOptions.outputFragment.view(), " -j32");
                              EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -j32");
                          });
                      }),
              0);
}

// The change of format happens without an OK in between, so the 32 that JPEG put into the edit
// must be removed by the second pick itself.
TEST(OutputDialog, AnotherFormatAfterJpegEmptiesAndDisablesTheQuality) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions).pick(output::FormatList, " -j").pick(output::FormatList, " -t").expect([&] {
            EXPECT_EQ(s.text(output::ParameterLabel), "Compression Type");
            EXPECT_EQ(s.items(output::ParameterList).size(), 12u);
            // The starred entry is preselected, and its leading 1 is what the switch ends with:
            // -t1.
            EXPECT_EQ(s.selectedText(output::ParameterList), "1 LZW*");
            EXPECT_EQ(s.text(output::Quality), "");
            EXPECT_FALSE(s.enabled(output::Quality));
            EXPECT_FALSE(s.enabled(output::QualityLabel));
            EXPECT_EQ(model::outputOptions.jpegQuality, 0);
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -t1"); });
    });
}

// What the user picks, and the line OK gives.
TEST(OutputDialog, ChoicesGiveTheirSwitchOnTheCommandLine) {
    struct Case {
        const char* format;                    // prefix of the format entry
        std::optional<std::string> parameter;  // prefix of the parameter entry; none keeps the default
        std::optional<std::string> quality;
        const char* line;
    };
    // A trailing blank in a prefix ends the code, so "1 " cannot match an entry whose code merely
    // starts with 1. With no parameter given, the format's default applies: 0 for --A, 1 for -e,
    // 18 for -A; -B and --w stay bare. The quality " 1 " gives -j1, so blanks around the number
    // are dropped.
    const Case cases[] = {
        {" -B", {}, {}, "KALVINE.EXE -B"},       {"--A", {}, {}, "KALVINE.EXE --A0"},
        {"--A", "1 ", {}, "KALVINE.EXE --A1"},   {" -e", {}, {}, "KALVINE.EXE -e1"},
        {" -e", "100", {}, "KALVINE.EXE -e100"}, {" -e", "21 ", {}, "KALVINE.EXE -e21"},
        {" -A", {}, {}, "KALVINE.EXE -A18"},     {" -j", "h", "75", "KALVINE.EXE -jh75"},
        {" -j", {}, "100", "KALVINE.EXE -j100"}, {" -j", {}, " 1 ", "KALVINE.EXE -j1"},
        {"--w", {}, {}, "KALVINE.EXE --w"},
    };
    for (const Case& c : cases) {
        // The rows share one test, so the trace tells which of them failed; "-" stands for a field
        // left out.
        SCOPED_TRACE(std::string(c.format) + " " + c.parameter.value_or("-") + " " + c.quality.value_or("-"));
        // A new driver for each row starts with an empty list of message boxes, which the check
        // after OK depends on.
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::OutputOptions).pick(output::FormatList, c.format);
            if (c.parameter) s.pick(output::ParameterList, *c.parameter);
            if (c.quality) s.replaceText(output::Quality, *c.quality);
            s.click(IDOK).expect([&] {
                EXPECT_TRUE(s.messageBoxes.empty());
                EXPECT_EQ(s.text(main::CommandLine), c.line);
            });
        });
    }
}

// The palette type does not go through the fragment, which stays empty. A flag in the record makes
// the composed line carry -L after the input name and before the output name.
TEST(OutputDialog, MultiImagePaletteStandsBetweenTheFileNames) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.type(main::InputFile, "IN.GIF").type(main::OutputFile, "OUT.BMP");
        // A parameter and a quality chosen before do not survive the palette type.
        s.click(main::OutputOptions).pick(output::FormatList, " -j").pick(output::FormatList, " -L").expect([&] {
            EXPECT_TRUE(s.items(output::ParameterList).empty());
            EXPECT_FALSE(s.enabled(output::ParameterList));
            EXPECT_FALSE(s.enabled(output::ParameterLabel));
            EXPECT_EQ(s.text(output::ParameterLabel), "Parameter");
            EXPECT_FALSE(s.enabled(output::Quality));
        });
        s.click(IDOK).expect([&] {
            EXPECT_EQ(model::outputOptions.outputFragment.view(), "");
            EXPECT_EQ(model::outputOptions.paletteOnlyFlag, 1);
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE IN.GIF -L OUT.BMP");
        });
    });
}

// Each row is refused once and then corrected to 99 in the same open dialog. The refusal must
// leave the typed text alone and must not rebuild the fragment or the line.
TEST(OutputDialog, QualityOutOfRangeKeepsTheDialogOpen) {
    struct Case {
        const char* text;
        uint16_t stored;  // what the failed check leaves in the record
    };
    // 101 is a readable number, so it is stored before the range check refuses it. The other rows
    // leave 0; 70000 does not fit the 16-bit field and must not be cut down to 70000 - 65536 =
    // 4464.
    const Case cases[] = {{"0", 0}, {"101", 101}, {"abc", 0}, {"", 0}, {"-5", 0}, {"70000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::OutputOptions).pick(output::FormatList, " -j").replaceText(output::Quality, c.text);
            s.click(IDOK).expect([&] {
                ASSERT_EQ(s.messageBoxes.size(), 1u);
                EXPECT_EQ(s.messageBoxes[0].text, kRangeMessage);
                EXPECT_EQ(s.messageBoxes[0].caption, "VIViro");
                EXPECT_EQ(s.messageBoxes[0].style, MB_OK | MB_ICONEXCLAMATION);
                EXPECT_EQ(s.messageBoxes[0].owner, s.activeWindow());
                EXPECT_EQ(s.activeCaption(), "Output Options");
                EXPECT_EQ(getDlgCtrlID(getFocus()), IDOK);  // the focus stays where it was
                EXPECT_EQ(s.text(output::Quality), c.text);
                EXPECT_EQ(model::outputOptions.jpegQuality, c.stored);
                // The format is stored before the quality is checked, so it is in the record even
                // after a refusal. The entry is cut to its first seven characters.
                EXPECT_EQ(model::outputOptions.formatEntry.view(), " -j JPE");
                EXPECT_EQ(model::outputOptions.outputFragment.view(), "");  // no fragment built
                EXPECT_EQ(model::commandRecord.commandLine.view(), "KALVINE.EXE");
            });
            s.replaceText(output::Quality, "99").click(IDOK).expect([&] {
                // The count is still one, so the second OK passed without a message of its own.
                EXPECT_EQ(s.messageBoxes.size(), 1u);
                EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -j99");
            });
        });
    }
}

// The quality is checked and stored for JPEG but not for TIFF, so a text that JPEG would refuse
// raises no message here.
TEST(OutputDialog, OtherFormatsIgnoreTheQualityEdit) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions).pick(output::FormatList, " -t").expect([&] {
            // Set directly on the control, because the edit is disabled for this format and a user
            // could not type into it.
            setDlgItemText(s.activeWindow(), output::Quality, "abc");  // whatever the edit holds
        });
        s.click(IDOK).expect([&] {
            EXPECT_TRUE(s.messageBoxes.empty());
            EXPECT_EQ(model::outputOptions.jpegQuality, 0);
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -t1");
        });
    });
}

// A step can reach the dialog as a message sent to it or through clicks on the buttons, and both
// ways are tried. The empty string stands for the state before any format is chosen.
TEST(OutputDialog, SpinButtonsDoNothingWithoutJpeg) {
    for (const char* format : {"", " -t", "--A"}) {
        SCOPED_TRACE(format);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::OutputOptions);
            if (*format != '\0') s.pick(output::FormatList, format);
            s.expect([&] {
                // The edit needs a number that a step could change: an empty text stays empty even
                // with JPEG and would prove nothing.
                setDlgItemText(s.activeWindow(), output::Quality, "50");
                // An ignored step request is answered 0.
                EXPECT_EQ(sendMessage(s.activeWindow(), controls::SPN_STEP, output::Quality, controls::SPIN_UP), 0);
            });
            clickSpin(s, "uSpinUp");
            clickSpin(s, "dSpinDown").expect([&] {
                EXPECT_EQ(s.text(output::Quality), "50");
                EXPECT_EQ(model::outputOptions.jpegQuality, 0);
            });
            s.click(IDOK);
        });
    }
}

TEST(OutputDialog, SpinButtonsStepTheQualityWithinOneToHundred) {
    struct Case {
        const char* start;
        const char* button;
        const char* after;
    };
    // Up leaves 100 and 150 alone and down leaves 1 alone, but a number outside the range may
    // still move towards it: 150 goes down to 149 and 0 goes up to 1. A text that is not a number,
    // or is empty, stays as it is.
    const Case cases[] = {
        {"32", "uSpinUp", "33"}, {"32", "dSpinDown", "31"}, {"99", "uSpinUp", "100"},  {"100", "uSpinUp", "100"},
        {"2", "dSpinDown", "1"}, {"1", "dSpinDown", "1"},   {"150", "uSpinUp", "150"}, {"150", "dSpinDown", "149"},
        {"0", "uSpinUp", "1"},   {"abc", "uSpinUp", "abc"}, {"", "dSpinDown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.button);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::OutputOptions).pick(output::FormatList, " -j").replaceText(output::Quality, c.start);
            clickSpin(s, c.button).expect([&] { EXPECT_EQ(s.text(output::Quality), c.after); });
            // Rows such as 150 or abc would be refused by OK and keep the dialog open, so a valid
            // quality is set before closing.
            s.replaceText(output::Quality, "50").click(IDOK);
        });
    }
}

// The press steps at once, the first repeat follows after 300 ms and the next ones 100 ms apart.
// From 95 this gives 96 at 0 ms, 97 at 300, 98 at 400, 99 at 500 and 100 at 600, where it stays.
TEST(OutputDialog, AHeldSpinButtonStepsUntilReleased) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions).pick(output::FormatList, " -j").replaceText(output::Quality, "95");
        s.expect([&s] { inputMouse(spinButton(s, "uSpinUp"), WM_LBUTTONDOWN, 5, 5); })
            .expect([&] { EXPECT_EQ(s.text(output::Quality), "96"); })
            .wait(300)
            .expect([&] { EXPECT_EQ(s.text(output::Quality), "97"); })
            .wait(1000)  // held on past the bound
            .expect([&] { EXPECT_EQ(s.text(output::Quality), "100"); })
            .expect([&s] { inputMouse(spinButton(s, "uSpinUp"), WM_LBUTTONUP, 5, 5); });
        s.replaceText(output::Quality, "10");
        // Four steps take 10 down to 6. The second wait comes after the release, so a repeat that
        // went on would show as a lower number.
        s.expect([&s] { inputMouse(spinButton(s, "dSpinDown"), WM_LBUTTONDOWN, 5, 5); })
            .wait(500)
            .expect([&s] { inputMouse(spinButton(s, "dSpinDown"), WM_LBUTTONUP, 5, 5); })
            .wait(500)
            .expect([&] { EXPECT_EQ(s.text(output::Quality), "6"); });  // at 0, 300, 400 and 500 ms
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -j6"); });
    });
}

TEST(OutputDialog, ReopeningShowsTheStoredFormatAndParameter) {
    struct Case {
        const char* format;
        const char* parameter;
        const char* shownFormat;
        const char* shownParameter;
        const char* quality;
    };
    // The codes 10 and 100 start alike, so a stored parameter looked up by a bare prefix could
    // select the wrong entry. In the last row --j has no parameter to pick, and an empty expected
    // quality also means a disabled edit.
    const Case cases[] = {
        {" -e", "10 ", " -e Encapsulated PostScript (EPS)", "10 No preview, Mac newlines", ""},
        {" -e", "100", " -e Encapsulated PostScript (EPS)", "100 No preview, Unix newlines, no showpage", ""},
        {" -j", "h", " -j JPEG/JFIF", "h optimum Huffman coding", "32"},
        {"--j", "", "--j NVX JPEG", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownParameter);
        ScriptedDriver s;
        session(s, [&](ScriptedDriver& s) {
            s.click(main::OutputOptions).pick(output::FormatList, c.format);
            if (*c.parameter != '\0') s.pick(output::ParameterList, c.parameter);
            s.click(IDOK).click(main::OutputOptions).expect([&] {
                EXPECT_EQ(s.activeCaption(), "Output Options");
                EXPECT_EQ(s.selectedText(output::FormatList), c.shownFormat);
                EXPECT_EQ(s.selectedText(output::ParameterList), c.shownParameter);
                EXPECT_EQ(s.text(output::Quality), c.quality);
                EXPECT_EQ(s.enabled(output::Quality), *c.quality != '\0');
            });
            s.click(IDOK);
        });
    }
}

// Clear takes back the selection and what depended on it, but the format list stays filled and the
// help context remains that of JPEG.
TEST(OutputDialog, ClearEmptiesTheChoiceButKeepsTheHelpContext) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions).pick(output::FormatList, " -j").click(common::Clear).expect([&] {
            EXPECT_EQ(s.selection(output::FormatList), -1);
            EXPECT_EQ(s.items(output::FormatList).size(), 62u);
            EXPECT_TRUE(s.items(output::ParameterList).empty());
            EXPECT_FALSE(s.enabled(output::ParameterList));
            EXPECT_EQ(s.text(output::ParameterLabel), "Parameter");
            EXPECT_EQ(s.text(output::Quality), "");
            EXPECT_FALSE(s.enabled(output::Quality));
            EXPECT_EQ(controls::helpContext, 1031u);
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE"); });
    });
}

// Help and F1 take turns, with the focus on the quality edit, OK and the format list for F1, so
// the topic must follow the chosen format and not the focused control. The six topics are compared
// in order after the session.
TEST(OutputDialog, HelpAndF1OpenTheContextOfTheChosenFormat) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions)
            .click(common::Help)
            .focus(output::Quality)
            .key(VK_F1)
            .pick(output::FormatList, "--A")
            .click(common::Help)
            .focus(IDOK)
            .key(VK_F1)
            .pick(output::FormatList, " -t")
            .click(common::Help)
            .pick(output::FormatList, " -a")
            .focus(output::FormatList)
            .key(VK_F1)
            .click(IDOK);
    });
    // Before a format, the dialog's own topic; then ADEX's, TIFF's, Targa's.
    EXPECT_EQ(helpContexts(s),
              (std::vector<DWORD>{help::output::Dialog, help::output::Dialog, 1001, 1001, 1054, 1053}));
    // This covers the quit request at the exit as well, which helpContexts leaves out.
    for (const auto& h : s.helpRequests) EXPECT_EQ(h.file, std::string(controls::helpFilePath));
}

// The format list counts at two moments: its closing updates the label, the parameters and the
// quality, while OK takes the entry selected at that time.
TEST(OutputDialog, OnlyTheClosingOfTheListAppliesAFormat) {
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(main::OutputOptions).pick(output::FormatList, " -t").expect([&] {
            // A selection changed while the list stays closed sends no close-up.
            sendDlgItemMessage(s.activeWindow(), output::FormatList, CB_SETCURSEL, 30, 0);  // " -j JPEG/JFIF"
            // Label and quality still belong to TIFF although entry 30 is now selected.
            EXPECT_EQ(s.text(output::ParameterLabel), "Compression Type");
            EXPECT_EQ(s.text(output::Quality), "");
        });
        // OK reads the list as it stands: JPEG with an empty quality edit is refused.
        s.click(IDOK).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, kRangeMessage);
            EXPECT_EQ(model::outputOptions.formatEntry.view(), " -j JPE");
        });
        // A real pick closes the list, which puts 32 into the quality edit and lets OK pass.
        s.pick(output::FormatList, " -j").click(IDOK).expect([&] {
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -j32");
        });
    });
}
