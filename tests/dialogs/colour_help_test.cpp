// The Colour options dialog's help (F1 by focus, the Help button, the file
// dialog's Help) and its two Browse buttons.
#include "controls/context_help.h"
#include "dialogs/colour_dialog.h"
#include "dialogs/colour_session.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace ids;

using namespace win;
using colour_test::fragment;
using colour_test::session;
using test::FileDialogAnswer;
using test::ScriptedDriver;

namespace {

// Checks the latest request only, so earlier ones do not matter. The context must match twice: as
// the number sent to the help system and as the current context that later requests build on.
void expectLastHelpAt(const ScriptedDriver& s, DWORD context) {
    // ASSERT leaves this helper before back() is called on an empty list; the calling test still
    // goes on.
    ASSERT_FALSE(s.helpRequests.empty());
    EXPECT_EQ(s.helpRequests.back().command, HELP_CONTEXT);
    EXPECT_EQ(s.helpRequests.back().data, context);
    EXPECT_EQ(s.helpRequests.back().file, controls::helpFilePath);
    EXPECT_EQ(controls::helpContext, context);
}

}  // namespace

TEST(ColourHelp, LabelsAndUnknownControlsHaveTheirContexts) {
    // Labels cannot take the focus; their contexts are those of their group.
    // 0: the mapping file's controls leave the context as it is.
    using namespace help::colour;
    // In each row the qualified name is a control id and the bare name a help context; the using
    // directive above keeps the two sets apart. Note the two zeros: as an id, 0 is no control and
    // gives the dialog's topic, while as a result it means "no context of its own".
    const std::vector<std::pair<int, uint32_t>> table = {
        {colour::ColoursLabel, SpecifyColours},
        {colour::ReserveLabel, SpecifyColours},
        {colour::DitherTypeLabel, Dither},
        {colour::PerturbationLabel, Dither},
        {colour::InputGammaLabel, Gamma},
        {colour::OutputGammaLabel, Gamma},
        {colour::PaletteGammaLabel, Gamma},
        {colour::SpiffTypeLabel, Dialog},
        {colour::MatchFileLabel, 0},
        {colour::MatchFile, 0},
        {colour::BrowseMatchFile, 0},
        {colour::UndercolourFileLabel, UndercolourRemoval},
        {colour::SelectionTypeLabel, PaletteSelection},
        {colour::SortTypeLabel, PaletteSelection},
        {colour::SwapTypeLabel, PaletteSelection},
        // No control of the dialog: its own topic.
        {-1, Dialog},
        {0, Dialog},
        {1039, Dialog},
        {1090, Dialog},
        {main::CommandLine, Dialog},
    };
    // A plain function call, so no dialog or driver is needed here.
    for (auto [id, context] : table) EXPECT_EQ(colourHelpContextFor(id), context) << id;
}

TEST(ColourHelp, TheMappingFileUsesTheContextOfTheLastMappingClick) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // Nothing has been clicked yet, so Help opens the dialog's own topic.
        s.click(common::Help).expect([&] { expectLastHelpAt(s, help::colour::Dialog); });
        // The click sets the context without asking for help; only the current context is checked.
        s.click(colour::MatchPalette).expect([&] { EXPECT_EQ(controls::helpContext, help::colour::MatchPalette); });
        // The file field maps to 0, so F1 there falls back on what the click on MatchPalette left
        // behind. The Browse button and the Help button below do the same.
        s.focus(colour::MatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, help::colour::MatchPalette); });
        s.focus(colour::BrowseMatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, help::colour::MatchPalette); });
        s.click(common::Help).expect([&] { expectLastHelpAt(s, help::colour::MatchPalette); });
        s.click(colour::FalseColour).focus(colour::BrowseMatchFile).key(VK_F1).expect([&] {
            expectLastHelpAt(s, help::colour::FalseColour);
        });
        // F1 elsewhere sets the context; the file name then keeps that one.
        s.focus(colour::BlackAndWhite).key(VK_F1).focus(colour::MatchFile).key(VK_F1).expect([&] {
            expectLastHelpAt(s, help::colour::BlackAndWhite);
        });
        // A click on an already chosen button sets its context again.
        s.click(colour::FalseColour).click(common::Help).expect([&] {
            expectLastHelpAt(s, help::colour::FalseColour);
        });
        // MappingNone does not set a context, so Help still opens the topic of FalseColour, the
        // button clicked before it.
        s.click(colour::MappingNone).click(common::Help).expect([&] {
            expectLastHelpAt(s, help::colour::FalseColour);
        });
        s.click(IDOK);
    });
}

TEST(ColourBrowse, PutsTheChosenPathIntoTheFieldBesideIt) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Answers are given before the session and used in turn: the first for the mapping file's
    // Browse, the second for the undercolour one.
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/STD.GIF"});
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/UCR.BMP"});
    session(s, [](ScriptedDriver& s) {
        s.click(colour::MatchPalette).click(colour::BrowseMatchFile).expect([&] {
            EXPECT_EQ(s.text(colour::MatchFile), "/tmp/pictures/STD.GIF");
            EXPECT_EQ(model::colourOptions.mappingFile.view(), "");  // OK reads the field
            // ASSERT keeps the reference below from being taken into an empty list.
            ASSERT_EQ(s.fileRequests.size(), 1u);
            const auto& r = s.fileRequests[0];
            EXPECT_FALSE(r.save);
            // The dialog itself must own the request, not the main window behind it.
            EXPECT_EQ(r.request.hwndOwner, s.activeWindow());
            EXPECT_EQ(r.request.lpstrTitle, "Filename of image");
            const std::vector<std::pair<std::string, std::string>> filters = {{"Bitmaps (*.BMP)", "*.BMP"},
                                                                              {"GIF files (*.GIF)", "*.GIF"},
                                                                              {"PCX files (*.PCX)", "*.PCX"},
                                                                              {"TIFF files (*.TIF)", "*.TIF"},
                                                                              {"All files (*.*)", "*.*"}};
            EXPECT_EQ(r.request.filters, filters);
            // Filter indexes count from 1, so 2 preselects the GIF files, the second pair above.
            EXPECT_EQ(r.request.nFilterIndex, 2u);
            EXPECT_EQ(r.request.Flags, 0x1014u);
            EXPECT_EQ(r.request.nMaxFile, 4096u);  // a whole path of this system
            EXPECT_EQ(r.request.lpstrFileTitle, nullptr);
            EXPECT_EQ(r.request.lpstrInitialDir, "");
            EXPECT_EQ(r.request.lpstrDefExt, "");
        });
        // The second path goes to its own field, and the first one must survive.
        s.click(colour::UndercolourRemoval).click(colour::BrowseUndercolourFile).expect([&] {
            EXPECT_EQ(s.text(colour::UndercolourFile), "/tmp/pictures/UCR.BMP");
            EXPECT_EQ(s.text(colour::MatchFile), "/tmp/pictures/STD.GIF");
        });
        // Both browsed paths reach the fragment just as typed names do, without quotes since they
        // hold no blanks.
        s.click(IDOK).expect([&] { EXPECT_EQ(fragment(), " -f /tmp/pictures/STD.GIF -C /tmp/pictures/UCR.BMP"); });
    });
}

TEST(ColourBrowse, ACancelledRequestChangesNothing) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    session(s, [](ScriptedDriver& s) {
        // The request count shows that the dialog was really asked for, so the kept name is due to
        // the cancelling and not to a button that did nothing.
        s.click(colour::FalseColour).type(colour::MatchFile, "KEEP.GIF").click(colour::BrowseMatchFile).expect([&] {
            EXPECT_EQ(s.fileRequests.size(), 1u);
            EXPECT_EQ(s.text(colour::MatchFile), "KEEP.GIF");
        });
        s.click(IDOK).expect([&] { EXPECT_EQ(fragment(), " -F KEEP.GIF"); });
    });
}

TEST(ColourBrowse, TheFileDialogsHelpOpensTheCurrentContext) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Help does not end a file dialog, so each Help is followed by the answer that does: Choose
    // for the first Browse, Cancel for the second.
    s.answerFileDialog({FileDialogAnswer::Help, ""});
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/A.GIF"});
    s.answerFileDialog({FileDialogAnswer::Help, ""});
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    session(s, [](ScriptedDriver& s) {
        s.click(colour::UndercolourRemoval).click(colour::BrowseUndercolourFile).expect([&] {
            // Ticking UndercolourRemoval and pressing its Browse button leave the context alone,
            // so help opens at the dialog's topic.
            expectLastHelpAt(s, help::colour::Dialog);
            EXPECT_EQ(s.text(colour::UndercolourFile), "/tmp/A.GIF");
        });
        s.click(colour::FalseColour).click(colour::BrowseMatchFile).expect([&] {
            // One request per Browse so far. The second follows the click on FalseColour and must
            // use its topic.
            ASSERT_EQ(s.helpRequests.size(), 2u);
            expectLastHelpAt(s, help::colour::FalseColour);
        });
        // The cancelled request left FalseColour without a file name. Clear puts the dialog back
        // into the reset state, from which OK closes it.
        s.click(common::Clear).click(IDOK);
    });
}
