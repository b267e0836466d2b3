// Message boxes, file requests and help, answered by the scripted driver.
#include "test_dialogs.h"

#include <filesystem>
#include <unistd.h>

namespace layertest {
namespace {

// Checks the calls whose outcome the driver decides: message boxes, open and save requests, and
// help. A test queues the answers first, makes the call, and then reads from the driver's lists
// what it was asked. An answer that is not queued counts as OK for a message box and as cancelled
// for a file request. Owner windows are watched at the moment of the request, since they are
// enabled again by the time the call returns.
class RequestsTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        startDir = std::filesystem::current_path();
        setDriver(&s);
    }
    void TearDown() override {
        // The current directory belongs to the whole process, so without this a test that chose a
        // file would leave the next one in another folder.
        std::filesystem::current_path(startDir);
        LayerTest::TearDown();
    }
    std::filesystem::path startDir;
};

LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
std::vector<UINT> ownerMessages;
// Starts as true, so that finding false proves a message came in while the owner was disabled.
bool ownerEnabledDuringHelp = true;
LRESULT ownerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Registered messages have numbers from 0xC000 up, so this catches the help message without
    // knowing its number.
    if (msg >= 0xC000) {
        ownerMessages.push_back(msg);
        ownerEnabledDuringHelp = isWindowEnabled(hwnd);
        return 1;
    }
    return defWindowProc(hwnd, msg, wParam, lParam);
}

HWND makeOwner() {
    WNDCLASS cls;
    cls.lpfnWndProc = ownerProc;
    cls.lpszClassName = "RequestOwner";
    registerClass(cls);
    return createWindow("RequestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 1);
}

// A driver that also checks that the owner is disabled while a box runs.
class WatchingDriver : public test::ScriptedDriver {
public:
    HWND owner = 0;
    // Starts as true for the same reason: only a box run with the owner disabled can turn it to
    // false.
    bool ownerEnabled = true;
    int messageBox(HWND o, const std::string& text, const std::string& caption, UINT style) override {
        // Read before the base class answers, while the layer's call is still under way.
        ownerEnabled = isWindowEnabled(owner);
        return ScriptedDriver::messageBox(o, text, caption, style);
    }
};

TEST_F(RequestsTest, AMessageBoxDisablesItsOwnerWhileItRunsAndIsAnswered) {
    WatchingDriver d;
    setDriver(&d);
    HWND owner = makeOwner();
    d.owner = owner;
    // Only one answer is queued for the two boxes that follow. It is passed on as it is, even
    // though an MB_OK box has no Cancel button.
    d.answerMessageBox(IDCANCEL);
    EXPECT_EQ(messageBox(owner, "Colours must be\nin the range 2..256", "VIViro", MB_OK | MB_ICONEXCLAMATION),
              IDCANCEL);
    EXPECT_FALSE(d.ownerEnabled);
    EXPECT_TRUE(isWindowEnabled(owner));
    EXPECT_EQ(messageBox(owner, "second", "VIViro", MB_OK), IDOK) << "without an answer: OK";
    ASSERT_EQ(d.messageBoxes.size(), 2u);
    EXPECT_EQ(d.messageBoxes[0].owner, owner);
    EXPECT_EQ(d.messageBoxes[0].text, "Colours must be\nin the range 2..256");
    EXPECT_EQ(d.messageBoxes[0].caption, "VIViro");
    EXPECT_EQ(d.messageBoxes[0].style, MB_OK | MB_ICONEXCLAMATION);

    enableWindow(owner, false);  // an owner already disabled stays so
    messageBox(owner, "third", "VIViro", MB_OK);
    EXPECT_FALSE(isWindowEnabled(owner));
    destroyWindow(owner);
}

// The request only points to the caller's buffer, which must outlive it. The size counts the
// closing zero as well.
OPENFILENAME request(HWND owner, char* buffer, DWORD size, DWORD flags) {
    OPENFILENAME r;
    r.hwndOwner = owner;
    r.filters = {{"All files (*.*)", "*.*"}};
    // Filters are counted from 1, so this is the first and only one.
    r.nFilterIndex = 1;
    r.lpstrFile = buffer;
    r.nMaxFile = size;
    r.lpstrTitle = "Title";
    r.Flags = flags;
    return r;
}

TEST_F(RequestsTest, AChosenFileFillsTheBufferAndBecomesTheCurrentDirectory) {
    std::string dir = test::freshSettingsDir();
    // The folder must really exist, since the request is to make it the current directory.
    std::filesystem::create_directory(dir + "/images");
    std::string path = dir + "/images/picture.gif";
    char buffer[260] = "";
    OPENFILENAME r = request(0, buffer, sizeof buffer, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    s.answerFileDialog({test::FileDialogAnswer::Choose, path});
    EXPECT_TRUE(getOpenFileName(r));
    EXPECT_STREQ(buffer, path.c_str());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir + "/images"));
    ASSERT_EQ(s.fileRequests.size(), 1u);
    EXPECT_FALSE(s.fileRequests[0].save);
    EXPECT_EQ(s.fileRequests[0].request.lpstrTitle, "Title");
}

TEST_F(RequestsTest, NoChangeDirKeepsTheCurrentDirectory) {
    std::string dir = test::freshSettingsDir();
    std::filesystem::path before = std::filesystem::current_path();
    char buffer[260] = "";
    OPENFILENAME r = request(0, buffer, sizeof buffer, OFN_NOCHANGEDIR);
    // Nothing creates out.gif beforehand: a save request may name a new file.
    s.answerFileDialog({test::FileDialogAnswer::Choose, dir + "/out.gif"});
    EXPECT_TRUE(getSaveFileName(r));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_TRUE(s.fileRequests.at(0).save);
}

TEST_F(RequestsTest, CancelAndAPathTooLongForTheBufferBothFail) {
    // Twelve bytes hold eleven characters and the closing zero. The text put in here shows that a
    // failed request leaves the buffer as it was.
    char buffer[12] = "untouched";
    OPENFILENAME r = request(0, buffer, sizeof buffer, 0);
    EXPECT_FALSE(getOpenFileName(r)) << "cancelled (no answer queued)";
    EXPECT_STREQ(buffer, "untouched");
    s.answerFileDialog({test::FileDialogAnswer::Choose, "/a/b/c/d/e/f/g"});  // 14 bytes, room for 11
    EXPECT_FALSE(getOpenFileName(r)) << "a cut path would name another file";
    EXPECT_STREQ(buffer, "untouched");
    s.answerFileDialog({test::FileDialogAnswer::Choose, "/a/b/c/d/e"});  // 10 bytes fit
    EXPECT_TRUE(getOpenFileName(r));
    EXPECT_STREQ(buffer, "/a/b/c/d/e");
}

TEST_F(RequestsTest, TheFileDialogsHelpButtonSendsCommdlgHelpToTheDisabledOwner) {
    HWND owner = makeOwner();
    // The list outlives the tests, so messages from an earlier one have to go first.
    ownerMessages.clear();
    char buffer[260] = "";
    OPENFILENAME r = request(owner, buffer, sizeof buffer, OFN_SHOWHELP);
    // Help does not end the request. The owner gets its message, the dialog goes on, and it takes
    // the second answer, Cancel, to finish it.
    s.answerFileDialog({test::FileDialogAnswer::Help, ""});
    s.answerFileDialog({test::FileDialogAnswer::Cancel, ""});
    EXPECT_FALSE(getOpenFileName(r));
    // Comparing the whole list shows that one press of Help sends one message and nothing else.
    EXPECT_EQ(ownerMessages, std::vector<UINT>{registerWindowMessage("commdlg_help")});
    EXPECT_FALSE(ownerEnabledDuringHelp);
    EXPECT_TRUE(isWindowEnabled(owner));
    destroyWindow(owner);
}

TEST_F(RequestsTest, HelpRequestsReachTheDriver) {
    winHelp(0, "/x/kv.hlp", HELP_CONTEXT, 201);
    winHelp(0, "/x/kv.hlp", HELP_QUIT, 0);
    ASSERT_EQ(s.helpRequests.size(), 2u);
    EXPECT_EQ(s.helpRequests[0].file, "/x/kv.hlp");
    EXPECT_EQ(s.helpRequests[0].command, HELP_CONTEXT);
    EXPECT_EQ(s.helpRequests[0].data, 201u);
    EXPECT_EQ(s.helpRequests[1].command, HELP_QUIT);
}

TEST_F(RequestsTest, FreshSettingsDirectoriesAreEmptyAndNamedByTheEnvironment) {
    std::string a = test::freshSettingsDir();
    std::string b = test::freshSettingsDir();
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::is_empty(b));
    // The last call counts: after a and b the variable names b, and the path of the settings file
    // follows it.
    EXPECT_EQ(std::string(getenv("XDG_CONFIG_HOME")), b);
    EXPECT_EQ(test::settingsFilePath(), b + "/VIVIRO.INI");
}

}  // namespace
}  // namespace layertest
