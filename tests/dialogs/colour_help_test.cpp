// The Colour options dialog's help (F1 by focus, the Help button, the file
// dialog's Help) and its two Browse buttons.
#include "resources/control_ids.h"
#include "dialogs/colour_dialog.h"
#include "dialogs/colour_session.h"
#include "shell/shell.h"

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

void expectLastHelpAt(const ScriptedDriver& s, DWORD context) {
    ASSERT_FALSE(s.helpRequests.empty());
    EXPECT_EQ(s.helpRequests.back().command, HELP_CONTEXT);
    EXPECT_EQ(s.helpRequests.back().data, context);
    EXPECT_EQ(s.helpRequests.back().file, shell::helpFilePath);
    EXPECT_EQ(shell::helpContext, context);
}

}  // namespace

TEST(ColourHelp, F1AsksAboutTheFocusedControl) {
    // Every control that can take the focus, with the context F1 gives on it.
    const std::vector<std::pair<int, DWORD>> focusTable = {
        {1, 104},    {1001, 104}, {1002, 104}, {1040, 151}, {1042, 151}, {1044, 151}, {1045, 152},
        {1046, 152}, {1048, 152}, {1050, 152}, {1051, 155}, {1053, 155}, {1054, 155}, {1056, 155},
        {1057, 155}, {1059, 155}, {1060, 161}, {1061, 162}, {1062, 163}, {1063, 164}, {1064, 158},
        {1065, 153}, {1066, 104}, {1067, 104}, {1068, 104}, {1069, 160}, {1073, 160}, {1077, 165},
        {1079, 165}, {1080, 165}, {1081, 150}, {1082, 157}, {1083, 159}, {1084, 159}, {1085, 159},
        {1086, 159},
    };
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [&](ScriptedDriver& s) {
        // Switch every area on, so that its controls can take the focus.
        for (int box : {1040, 1045, 1051, 1054, 1057, 1077, 1083, 1069}) s.click(box);
        for (auto [id, context] : focusTable) {
            s.focus(id).key(VK_F1).expect([&s, id, context] {
                SCOPED_TRACE(id);
                expectLastHelpAt(s, context);
            });
        }
        s.expect([&] {
            EXPECT_EQ(s.helpRequests.size(), focusTable.size());
            // F1 reached no control: every box is as it was.
            EXPECT_FALSE(s.checked(colour::BlackAndWhite));
            EXPECT_FALSE(s.checked(colour::Negate));
            EXPECT_TRUE(s.checked(colour::Spiff));
        });
        s.click(common::Clear).click(1);
    });
}

TEST(ColourHelp, LabelsAndUnknownControlsHaveTheirContexts) {
    // Labels cannot take the focus; their contexts are those of their group.
    const std::vector<std::pair<int, uint32_t>> table = {
        {1041, 151}, {1043, 151}, {1047, 152}, {1049, 152}, {1052, 155}, {1055, 155}, {1058, 155},
        {1072, 104}, {1074, 0},   {1075, 0},   {1076, 0},   {1078, 165}, {1087, 159}, {1088, 159},
        {1089, 159}, {-1, 104},   {0, 104},    {1039, 104}, {1090, 104}, {1013, 104},
    };
    for (auto [id, context] : table) EXPECT_EQ(colourHelpContextFor(id), context) << id;
}

TEST(ColourHelp, TheMappingFileUsesTheContextOfTheLastMappingClick) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(common::Help).expect([&] { expectLastHelpAt(s, 104); });
        s.click(colour::MatchPalette).expect([&] { EXPECT_EQ(shell::helpContext, 156u); });
        s.focus(colour::MatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, 156); });
        s.focus(colour::BrowseMatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, 156); });
        s.click(common::Help).expect([&] { expectLastHelpAt(s, 156); });
        s.click(colour::FalseColour).focus(colour::BrowseMatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, 154); });
        // F1 elsewhere sets the context; the file name then keeps that one.
        s.focus(colour::BlackAndWhite).key(VK_F1).focus(colour::MatchFile).key(VK_F1).expect([&] { expectLastHelpAt(s, 150); });
        // A click on an already chosen button sets its context again.
        s.click(colour::FalseColour).click(common::Help).expect([&] { expectLastHelpAt(s, 154); });
        s.click(colour::MappingNone).click(common::Help).expect([&] { expectLastHelpAt(s, 154); });
        s.click(1);
    });
}

TEST(ColourBrowse, PutsTheChosenPathIntoTheFieldBesideIt) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/STD.GIF"});
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/UCR.BMP"});
    session(s, [](ScriptedDriver& s) {
        s.click(colour::MatchPalette).click(colour::BrowseMatchFile).expect([&] {
            EXPECT_EQ(s.text(colour::MatchFile), "/tmp/pictures/STD.GIF");
            EXPECT_EQ(model::colourOptions.mappingFile.view(), "");  // OK reads the field
            ASSERT_EQ(s.fileRequests.size(), 1u);
            const auto& r = s.fileRequests[0];
            EXPECT_FALSE(r.save);
            EXPECT_EQ(r.request.hwndOwner, s.activeWindow());
            EXPECT_EQ(r.request.lpstrTitle, "Filename of image");
            const std::vector<std::pair<std::string, std::string>> filters = {
                {"Bitmaps (*.BMP)", "*.BMP"},       {"GIF files (*.GIF)", "*.GIF"},
                {"PCX files (*.PCX)", "*.PCX"},     {"TIFF files (*.TIF)", "*.TIF"},
                {"All files (*.*)", "*.*"}};
            EXPECT_EQ(r.request.filters, filters);
            EXPECT_EQ(r.request.nFilterIndex, 2u);
            EXPECT_EQ(r.request.Flags, 0x1014u);
            EXPECT_EQ(r.request.nMaxFile, 260u);
            EXPECT_EQ(r.request.lpstrFileTitle, nullptr);
            EXPECT_EQ(r.request.lpstrInitialDir, "");
            EXPECT_EQ(r.request.lpstrDefExt, "");
        });
        s.click(colour::UndercolourRemoval).click(colour::BrowseUndercolourFile).expect([&] {
            EXPECT_EQ(s.text(colour::UndercolourFile), "/tmp/pictures/UCR.BMP");
            EXPECT_EQ(s.text(colour::MatchFile), "/tmp/pictures/STD.GIF");
        });
        s.click(1).expect([&] { EXPECT_EQ(fragment(), " -f /tmp/pictures/STD.GIF -C /tmp/pictures/UCR.BMP"); });
    });
}

TEST(ColourBrowse, ACancelledRequestChangesNothing) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    session(s, [](ScriptedDriver& s) {
        s.click(colour::FalseColour).type(colour::MatchFile, "KEEP.GIF").click(colour::BrowseMatchFile).expect([&] {
            EXPECT_EQ(s.fileRequests.size(), 1u);
            EXPECT_EQ(s.text(colour::MatchFile), "KEEP.GIF");
        });
        s.click(1).expect([&] { EXPECT_EQ(fragment(), " -F KEEP.GIF"); });
    });
}

TEST(ColourBrowse, TheFileDialogsHelpOpensTheCurrentContext) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.answerFileDialog({FileDialogAnswer::Help, ""});
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/A.GIF"});
    s.answerFileDialog({FileDialogAnswer::Help, ""});
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    session(s, [](ScriptedDriver& s) {
        s.click(colour::UndercolourRemoval).click(colour::BrowseUndercolourFile).expect([&] {
            expectLastHelpAt(s, 104);
            EXPECT_EQ(s.text(colour::UndercolourFile), "/tmp/A.GIF");
        });
        s.click(colour::FalseColour).click(colour::BrowseMatchFile).expect([&] {
            ASSERT_EQ(s.helpRequests.size(), 2u);
            expectLastHelpAt(s, 154);
        });
        s.click(common::Clear).click(1);
    });
}
