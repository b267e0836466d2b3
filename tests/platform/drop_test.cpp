// Files dropped on windows: which drags are taken, by which window, and what
// the window is handed.
#include "test_dialogs.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace layertest {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, with a file, a folder and an odd name.
struct Files {
    fs::path dir;
    Files() {
        // The process id keeps test programs that run side by side apart. Within one process the
        // path is the same for each Files object, so two must not exist at once: the second would
        // wipe the folder of the first.
        dir = fs::temp_directory_path() / ("viviro-drop-" + std::to_string(::getpid()));
        // Clears what a run that was cut short may have left under the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir / "sub folder");
        // The stream is a temporary, so the file is written and closed by the end of the
        // statement.
        std::ofstream(dir / "a.png") << "x";
        std::ofstream(dir / "b c#%.png") << "x";
        std::ofstream(dir / "\xC3\xA9t\xC3\xA9.gif") << "x";  // été.gif
        // This name and the next exist on disk, so that the lists naming them are refused for the
        // control character and not because the file is missing.
        std::ofstream(dir / "line\nbreak.png") << "x";
        std::ofstream(dir / "tab\t.png") << "x";
    }
    ~Files() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

TEST(DroppedUris, OnlyLocalFilesAndFoldersAreTaken) {
    Files f;
    // Filled with zeros and passed one byte short, so the name is terminated even if it had to be
    // cut.
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    const std::string a = f / "a.png";
    struct Case {
        std::string list;
        // No value means that the list as a whole is refused; there is no partial result with just
        // the good items.
        std::optional<std::vector<std::string>> paths;
    };
    // In a URI a bare ? starts a query and a bare # a fragment, and % starts an escape. A file
    // name that contains such characters must therefore be escaped, which is why the odd names go
    // through test::uriList.
    const Case cases[] = {
        {"file://" + a + "\r\n", std::vector{a}},
        {"file://" + a, std::vector{a}},  // no line end after the last
        {"file://localhost" + a + "\n", std::vector{a}},
        {"file://LOCALHOST" + a + "\n", std::vector{a}},
        {"file://" + std::string(host) + a + "\n", std::vector{a}},
        {"FILE:" + a + "\n", std::vector{a}},
        {"# a comment\r\nfile://" + a + "\r\n\r\n", std::vector{a}},
        {test::uriList({f / "b c#%.png", f / "sub folder", f / "\xC3\xA9t\xC3\xA9.gif"}),
         std::vector{f / "b c#%.png", f / "sub folder", f / "\xC3\xA9t\xC3\xA9.gif"}},
        {"file://" + f.dir.string() + "/%61.png\n", std::vector{a}},  // %61 is 'a'
        // Not local, not a file, or not there.
        {"http://example.org/a.png\n", std::nullopt},
        {"sftp://host" + a + "\n", std::nullopt},
        {"file://elsewhere.example" + a + "\n", std::nullopt},
        {a + "\n", std::nullopt},                                        // a path, not a URI
        {"file:a.png\n", std::nullopt},                                  // not a whole path
        {"file://" + a + "\nhttp://example.org/b.png\n", std::nullopt},  // one bad item refuses all
        {"file://" + f.dir.string() + "/missing.png\n", std::nullopt},
        {"file:///dev/null\n", std::nullopt},  // no file nor folder
        {"file://" + a + "%00.png\n", std::nullopt},
        {"file://" + f.dir.string() + "/%4\n", std::nullopt},  // a broken escape
        {"file://" + f.dir.string() + "/%ZZ.png\n", std::nullopt},
        {"file://" + a + "?x=1\n", std::nullopt},
        {"file://" + a + "#part\n", std::nullopt},
        {"file://" + f.dir.string() + "/%FF.png\n", std::nullopt},  // not UTF-8
        {"file://" + f.dir.string() + "/line%0Abreak.png\n", std::nullopt},
        {"file://" + f.dir.string() + "/tab%09.png\n", std::nullopt},
        {"", std::nullopt},
        {"# only a comment\r\n", std::nullopt},
        {"some dragged text", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(localPathsOfUriList(c.list), c.paths) << c.list;
}

// A window that takes many files, with a child that takes one, a child that
// takes none and a child of that one.
std::vector<std::pair<std::vector<std::string>, LPARAM>> drops;
LRESULT dropProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_DROPFILES) return defWindowProc(hwnd, msg, wParam, lParam);
    std::vector<std::string> files;
    // The index 0xFFFF asks for the number of files instead of a name.
    const UINT count = dragQueryFile(static_cast<HDROP>(wParam), 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) files.push_back(dragQueryFile(static_cast<HDROP>(wParam), i));
    // The names are copied out here because the handle is good only while the message is being
    // handled. The lParam is kept to tell a control's drop from the window's own.
    drops.emplace_back(files, lParam);
    return 0;
}

class DropTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // The list outlives the tests, so each one has to start with it empty.
        drops.clear();
        WNDCLASS cls;
        cls.lpfnWndProc = dropProc;
        cls.lpszClassName = "DropTaker";
        registerClass(cls);
        setDriver(&s);
        top = createWindow("DropTaker", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 1);
        one = createWindow("EDIT", "", kChild, 0, 0, 50, 12, top, 5, 1);
        // It has the same window procedure as top, but dragAcceptFiles is not called for it. That
        // call decides who takes files, not the procedure.
        none = createWindow("DropTaker", "none", kChild, 0, 20, 50, 50, top, 6, 1);
        inner = createWindow("BUTTON", "inner", kChild, 0, 0, 20, 10, none, 7, 1);
        dragAcceptFiles(top, DropAccept::Many);
        dragAcceptFiles(one, DropAccept::One);
    }
    void TearDown() override {
        // The child windows go with their parent, so destroying top is enough.
        destroyWindow(top);
        LayerTest::TearDown();
    }
    // Dispatches what the drops queued.
    void run() {
        // The true removes each message as it is read, so the loop ends once the queue is empty.
        MSG msg;
        while (peekMessage(msg, true)) dispatchMessage(msg);
    }
    HWND top = 0, one = 0, none = 0, inner = 0;
    Files f;
};

TEST_F(DropTest, TheNearestWindowThatTakesFilesGetsThem) {
    const std::string single = test::uriList({f / "a.png"});
    const std::string two = test::uriList({f / "a.png", f / "sub folder"});
    EXPECT_EQ(dropTarget(one, single), one);
    // The search does not go on to top, although top would take both files: the nearest window
    // that takes files decides, even when it refuses.
    EXPECT_EQ(dropTarget(one, two), 0) << "it takes one file only";
    // The way up is inner, none, top; the first two have not asked for files.
    EXPECT_EQ(dropTarget(inner, two), top) << "past the windows that take none";
    EXPECT_EQ(dropTarget(top, two), top);
    EXPECT_EQ(dropTarget(top, "http://example.org/a.png\r\n"), 0);
    dragAcceptFiles(top, DropAccept::None);
    EXPECT_EQ(dropTarget(inner, single), 0) << "nothing there takes files";
    dragAcceptFiles(top, DropAccept::Many);
    // The control itself is still enabled and would take the file, but a disabled parent shuts out
    // its children too.
    enableWindow(top, false);
    EXPECT_EQ(dropTarget(one, single), 0) << "a window that takes no input takes no files";
    EXPECT_FALSE(inputDrop(one, single));
    enableWindow(top, true);
}

TEST_F(DropTest, AControlsDropGoesToItsParentNamingTheControl) {
    EXPECT_TRUE(inputDrop(one, test::uriList({f / "b c#%.png"})));
    EXPECT_TRUE(inputDrop(inner, test::uriList({f / "a.png", f / "sub folder"})));
    EXPECT_TRUE(drops.empty()) << "drops are queued as input is";
    run();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].first, std::vector<std::string>{f / "b c#%.png"});
    // The edit does not run dropProc. Its drop is delivered to top, and only the lParam tells
    // which control it was meant for.
    EXPECT_EQ(drops[0].second, static_cast<LPARAM>(one));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(drops[1].first, (std::vector<std::string>{f / "a.png", f / "sub folder"}));
    EXPECT_EQ(drops[1].second, 0) << "the window's own drop";
}

TEST_F(DropTest, ADropQueuedBeforeTheWindowWasDisabledIsNotDelivered) {
    EXPECT_TRUE(inputDrop(top, test::uriList({f / "a.png"})));
    // inputDrop has already accepted the drop, so the state of the window has to be looked at
    // again when the message is delivered.
    enableWindow(top, false);
    run();
    EXPECT_TRUE(drops.empty());
}

// The handle's names, copied whole or cut, and nothing past the drop's end.
HDROP seen = 0;
std::vector<std::string> copies;
LRESULT copyingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_DROPFILES) return defWindowProc(hwnd, msg, wParam, lParam);
    // Kept past the end of the message on purpose, so that the test can ask the handle again
    // afterwards.
    seen = static_cast<HDROP>(wParam);
    char buffer[8];
    const std::string name = dragQueryFile(seen, 0);
    // Without a buffer the call gives the length of the name, not counting the closing zero.
    copies.push_back(std::to_string(dragQueryFile(seen, 0, nullptr, 0)) + " " + std::to_string(name.size()));
    // With a buffer it gives the number of bytes copied, again without the zero: at most 7 here.
    copies.push_back(std::to_string(dragQueryFile(seen, 0, buffer, sizeof buffer)) + " " + buffer);
    // The drop holds a single file, so index 1 is already past its end.
    copies.push_back(std::to_string(dragQueryFile(seen, 1, buffer, sizeof buffer)));
    return 0;
}

TEST_F(DropTest, TheHandleGivesEachNameAndLivesAsLongAsTheMessage) {
    WNDCLASS cls;
    cls.lpfnWndProc = copyingProc;
    cls.lpszClassName = "DropCopier";
    registerClass(cls);
    HWND copier = createWindow("DropCopier", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 1);
    dragAcceptFiles(copier, DropAccept::One);
    const std::string name = f / "\xC3\xA9t\xC3\xA9.gif";
    EXPECT_TRUE(inputDrop(copier, test::uriList({name})));
    run();
    // 7 bytes fit the buffer of 8; the cut keeps whole UTF-8 sequences.
    const std::string cut = name.substr(0, 7);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], std::to_string(name.size()) + " " + std::to_string(name.size()));
    // With /tmp as the temporary folder the entry reads "7 /tmp/vi".
    EXPECT_EQ(copies[1], "7 " + cut);
    EXPECT_EQ(copies[2], "0");
    EXPECT_EQ(dragQueryFile(seen, 0xFFFF, nullptr, 0), 0) << "the handle has gone with its message";
    destroyWindow(copier);
}

}  // namespace
}  // namespace layertest
