// Where a console opens: beside the main dialog when the screen has room
// there, else moved left and up until it lies whole on the screen's work
// area, each further console a step down and right.
#include "resources/control_ids.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace {

RECT rectOf(HWND hwnd) {
    RECT r{};
    EXPECT_TRUE(getWindowRect(hwnd, r));
    return r;
}

// Under the scripted driver's dialog units the main dialog lies at
// (40, 40)-(402, 342) and a console is 600 x 384 pixels.
TEST(ConsolePlace, ItLiesBesideTheMainDialogWhereThereIsRoomElseWholeOnTheWorkArea) {
    struct Case {
        const char* what;
        RECT workArea;
        int consoles;           // opened one after another; the last is looked at
        int16_t left, top;      // where the last one lies
    };
    const Case cases[] = {
        {"room beside", {0, 0, 1280, 1024}, 1, 418, 40},
        {"room beside, just", {0, 0, 1018, 768}, 1, 418, 40},
        {"no room beside: moved left over the dialog", {0, 0, 800, 600}, 1, 200, 40},
        {"the eighth a seventh step down and right", {0, 0, 1280, 1024}, 8, 418 + 168, 40 + 168},
        {"a pixel short of room beside", {0, 0, 1017, 768}, 1, 417, 40},
        {"the eighth on a small screen: moved left and up", {0, 0, 800, 560}, 8, 200, 176},
        {"the ninth where the first went", {0, 0, 1280, 1024}, 9, 418, 40},
        {"a work area that begins below and right of a panel", {300, 100, 1200, 900}, 1, 418, 100},
        {"a screen smaller than the console: its top left corner", {0, 0, 500, 300}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::freshSettingsDir();
        ScriptedDriver s;
        s.screenWorkArea = c.workArea;
        s.menu(menu::RunConverter).replaceText(main::InputFile, "IN.GIF");
        for (int i = 0; i < c.consoles; ++i) s.click(main::Execute);
        s.expect([&] {
            ASSERT_EQ(s.consoles.size(), static_cast<size_t>(c.consoles));
            const RECT main = rectOf(s.activeWindow());
            EXPECT_EQ(main.left, 40);
            EXPECT_EQ(main.top, 40);
            EXPECT_EQ(main.right, 402);
            const RECT console = rectOf(s.consoles.back().dialog);
            EXPECT_EQ(console.right - console.left, 600);
            EXPECT_EQ(console.bottom - console.top, 384);
            EXPECT_EQ(console.left, c.left);
            EXPECT_EQ(console.top, c.top);
            // Whole where it fits; never beyond the work area's top left.
            EXPECT_GE(console.left, c.workArea.left);
            EXPECT_GE(console.top, c.workArea.top);
            if (c.workArea.right - c.workArea.left >= 600) {
                EXPECT_LE(console.right, c.workArea.right);
            }
            if (c.workArea.bottom - c.workArea.top >= 384) {
                EXPECT_LE(console.bottom, c.workArea.bottom);
            }
        });
        for (int i = 0; i < c.consoles; ++i) s.consoleClose(static_cast<size_t>(i));
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

TEST(ConsolePlace, TheLayerAnswersTheWorkAreaOnlyForItsOwnAction) {
    ScriptedDriver s;
    s.screenWorkArea = RECT{10, 20, 630, 460};
    setDriver(&s);
    RECT area{};
    EXPECT_TRUE(systemParametersInfo(SPI_GETWORKAREA, area));
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 630);
    EXPECT_EQ(area.bottom, 460);
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(systemParametersInfo(0x0031, untouched));
    EXPECT_EQ(untouched.right, 3);
    setDriver(nullptr);
}

}  // namespace
