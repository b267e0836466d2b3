// A module's resources are found through the instance handle they were
// handed over under: every kind of resource, names without regard to case,
// and nothing at all for an instance whose module handed over none.
#include "test_dialogs.h"

#include "platform/resource_table.h"
#include "resources/resources.h"

namespace layertest {
namespace {

// Hands resource tables to two instances, leaves a third without, and loads strings, dialogs,
// bitmaps, icons and menus through the handles. Templates are gathered in pointer lists, and the
// lists in one ModuleResources per module, which SetUp registers under its handle. A lookup that
// finds nothing shows as an empty text, a zero handle or, for a dialog, -1, and these tests tell
// modules apart by that.
constexpr HINSTANCE kOwn = 7, kOther = 8, kNone = 9;

// A module of its own: one dialog, one menu, one bitmap, one icon, two strings.
const ControlTemplate kOwnControls[] = {
    {"BUTTON", "OK", IDOK, 5, 5, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogTemplate kOwnDialog = {"OWNDLG", "Own", 0, 0, 100, 30, WS_POPUP | WS_CAPTION, "", 8, kOwnControls};
const DialogTemplate* const kOwnDialogs[] = {&kOwnDialog};

const MenuItemTemplate kOwnItems[] = {{"&Go", 41}};
const MenuPopupTemplate kOwnPopups[] = {{"&Own", kOwnItems}};
const MenuTemplate kOwnMenu = {"OWNMENU", kOwnPopups};
const MenuTemplate* const kOwnMenus[] = {&kOwnMenu};

// The bytes of a real bitmap, under a name of this module.
const BitmapResource kOwnBitmap = {"OWNARROW", res::bitmaps().front()->bytes};
const BitmapResource* const kOwnBitmaps[] = {&kOwnBitmap};

// Each entry picks a palette colour for one pixel of the 2 by 2 icon. 0, 1, 1, 0 becomes black,
// FF8000, FF8000, black, which the icon test compares pixel by pixel.
const uint8_t kIconIndices[] = {0, 1, 1, 0};
const uint32_t kIconPalette[] = {0x000000, 0xFF8000};
const IconResource kOwnIcon = {5, 2, 2, kIconIndices, kIconPalette};
const IconResource* const kOwnIcons[] = {&kOwnIcon};

// The position is the string's id, so slot 0 stays null and "one" has id 1.
const char* const kOwnStrings[] = {nullptr, "one", "two"};
const char* const kOtherStrings[] = {nullptr, "eins"};

const ModuleResources kOwnModule{kOwnDialogs, kOwnMenus, kOwnBitmaps, kOwnIcons, kOwnStrings};
// Strings only. This module is known to the layer, yet its dialogs and bitmaps must be missing
// just as for kNone.
const ModuleResources kOtherModule{{}, {}, {}, {}, kOtherStrings};

BOOL endAtOnce(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    // Ending during WM_INITDIALOG lets dialogBox return without any scripted input. The 5 cannot
    // be mistaken for the -1 of a dialog that was not found.
    endDialog(dialog, 5);
    return TRUE;
}

class ModuleResourcesTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // Registered anew for each test, since one of them replaces the table of kOwn and the
        // others need the original.
        setModuleResources(kOwn, kOwnModule);
        setModuleResources(kOther, kOtherModule);
    }
    std::string text(HINSTANCE inst, UINT id) {
        // Starts out filled, so a missing string passes as "" only if loadString really empties
        // the buffer.
        char buffer[16] = "junk";
        loadString(inst, id, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(ModuleResourcesTest, EachInstanceReadsItsOwnStrings) {
    EXPECT_EQ(text(kOwn, 1), "one");
    EXPECT_EQ(text(kOwn, 2), "two");
    EXPECT_EQ(text(kOwn, 3), "");  // past the table
    EXPECT_EQ(text(kOther, 1), "eins");
    EXPECT_EQ(text(kOther, 2), "");
    EXPECT_EQ(text(kNone, 1), "");
    EXPECT_EQ(text(kOwn, 0), "");  // id 0 never has a text
}

TEST_F(ModuleResourcesTest, ADialogIsFoundByItsNameInItsOwnModuleOnly) {
    setDriver(&s);
    EXPECT_EQ(dialogBox(kOwn, "OWNDLG", 0, endAtOnce), 5);
    // The template is named OWNDLG, so this finds it only if case is ignored.
    EXPECT_EQ(dialogBox(kOwn, "OwnDlg", 0, endAtOnce), 5);
    EXPECT_EQ(dialogBox(kOther, "OWNDLG", 0, endAtOnce), -1);
    EXPECT_EQ(dialogBox(kNone, "OWNDLG", 0, endAtOnce), -1);
}

TEST_F(ModuleResourcesTest, BitmapsAndIconsComeFromTheirModule) {
    HBITMAP arrow = loadBitmap(kOwn, "ownArrow");
    ASSERT_NE(arrow, 0);
    BITMAP_INFO info;
    ASSERT_NE(getObject(arrow, info), 0);
    // The width belongs to the borrowed bitmap bytes and shows that they were decoded, not just
    // found.
    EXPECT_EQ(info.bmWidth, 11);
    deleteObject(arrow);
    EXPECT_EQ(loadBitmap(kOther, "OWNARROW"), 0);
    EXPECT_EQ(loadBitmap(kNone, "OWNARROW"), 0);
    EXPECT_EQ(loadBitmap(kOwn, "SPINUP"), 0) << "the program's bitmap is not this module's";

    EXPECT_EQ(loadIcon(kNone, 5), 0);
    HICON icon = loadIcon(kOwn, 5);
    ASSERT_NE(icon, 0);
    const Bitmap* picture = iconBitmap(icon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0x000000, 0xFF8000, 0xFF8000, 0x000000}));
}

TEST_F(ModuleResourcesTest, AWindowGetsItsClassMenuFromTheModuleThatCreatesIt) {
    WNDCLASS cls;
    cls.lpfnWndProc = defWindowProc;
    cls.lpszClassName = "OwnFrame";
    // The class carries just the menu's name. Which menu that means is settled at createWindow by
    // the instance passed there, so one class gives own a menu and bare none.
    cls.lpszMenuName = "OwnMenu";
    ASSERT_NE(registerClass(cls), 0);
    HWND own = createWindow("OwnFrame", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, kOwn);
    HWND bare = createWindow("OwnFrame", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, kNone);
    ASSERT_EQ(windowInfo(own)->menu.size(), 1u);
    EXPECT_EQ(windowInfo(own)->menu[0].text, "&Own");
    ASSERT_EQ(windowInfo(own)->menu[0].items.size(), 1u);
    EXPECT_EQ(windowInfo(own)->menu[0].items[0].id, 41u);
    EXPECT_TRUE(windowInfo(bare)->menu.empty());
    destroyWindow(own);
    destroyWindow(bare);
}

TEST_F(ModuleResourcesTest, HandingOverAgainReplacesTheTable) {
    // The new table has no dialogs, so the lookup of OWNDLG below must fail. Merging the two
    // tables would still find it.
    setModuleResources(kOwn, kOtherModule);
    EXPECT_EQ(text(kOwn, 1), "eins");
    setDriver(&s);
    EXPECT_EQ(dialogBox(kOwn, "OWNDLG", 0, endAtOnce), -1);
}

}  // namespace
}  // namespace layertest
