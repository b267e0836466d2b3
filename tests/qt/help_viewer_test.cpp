// The help viewer behind the program's help requests.
#include "platform/qt/help_viewer.h"
#include "qt_session.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <string>

using namespace win;
using qttest::DriverTest;

namespace {

class HelpViewerTest : public DriverTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = (dir_.path() + QStringLiteral("/kv.hlp")).toStdString();
        QFile f(QString::fromStdString(file_));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[0] Contents\n"
            "See [the fifth](#5) or [elsewhere](https://example.org/).\n"
            "[5] Fifth topic\n"
            "The *fifth* topic's text.\n");
    }
    qtdrv::HelpViewer& viewer() {
        EXPECT_NE(session.helpViewer(), nullptr);
        return *session.helpViewer();
    }
    QTemporaryDir dir_;
    std::string file_;
};

}  // namespace

TEST_F(HelpViewerTest, ShowsTheTopicOfAContextAndTheIndex) {
    struct Case {
        UINT command;
        DWORD data;
        QString title;
        QString body;
    };
    const Case cases[] = {
        {HELP_CONTEXT, 5, "Fifth topic", "The fifth topic's text."},
        {HELP_INDEX, 0, "Contents", "See the fifth"},
        {HELP_CONTEXT, 0, "Contents", "See the fifth"},
    };
    for (const Case& c : cases) {
        session.help(file_, c.command, c.data);
        EXPECT_TRUE(viewer().isVisible());
        EXPECT_EQ(viewer().windowTitle(), QStringLiteral("Kalvine Helper Help"));
        EXPECT_TRUE(viewer().shownText().contains(c.title)) << viewer().shownText().toStdString();
        EXPECT_TRUE(viewer().shownText().contains(c.body)) << viewer().shownText().toStdString();
        // Its own window: no dialog owns it, so it stays usable while they are modal.
        EXPECT_TRUE(viewer().isWindow());
        EXPECT_EQ(viewer().parentWidget(), nullptr);
    }
}

TEST_F(HelpViewerTest, ReportsAMissingTopicOrFileInItsWindow) {
    session.help(file_, HELP_CONTEXT, 7);
    EXPECT_EQ(viewer().shownText(), QString::fromStdString("There is no help topic 7 in " + file_ + "."));

    std::string missing = file_ + ".gone";
    session.help(missing, HELP_CONTEXT, 5);
    EXPECT_EQ(viewer().shownText(), QString::fromStdString("The help file " + missing + " could not be read."));

    // The name the program gives when its directory is too long.
    session.help("?", HELP_INDEX, 0);
    EXPECT_EQ(viewer().shownText(), QStringLiteral("The help file ? could not be read."));
}

TEST_F(HelpViewerTest, LinksLeadToTopicsAndBackAndContentsReturn) {
    session.help(file_, HELP_INDEX, 0);
    QTextBrowser* browser = viewer().browser();
    emit browser->anchorClicked(QUrl(QStringLiteral("#5")));
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("Fifth topic")));
    // A link out of the file leads nowhere.
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("Fifth topic")));

    EXPECT_TRUE(viewer().backButton()->isEnabled());
    viewer().backButton()->click();
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("Contents")));
    EXPECT_FALSE(viewer().backButton()->isEnabled());

    session.help(file_, HELP_CONTEXT, 5);
    viewer().contentsButton()->click();
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("See the fifth")));
    viewer().backButton()->click();
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("Fifth topic")));
}

TEST_F(HelpViewerTest, QuitClosesTheViewer) {
    session.help(file_, HELP_QUIT, 0);  // nothing open: nothing happens
    EXPECT_EQ(session.helpViewer(), nullptr);
    session.help(file_, HELP_CONTEXT, 5);
    ASSERT_TRUE(viewer().isVisible());
    session.help(file_, HELP_QUIT, 0);
    EXPECT_FALSE(viewer().isVisible());
}

namespace {

// A help file whose topic 7 is a table of that many rows.
std::string writeTableFile(const QTemporaryDir& dir, int rows) {
    std::string text = "[0] Contents\nSee [the table](#7).\n[7] Big table\n| code | meaning |\n|---|---|\n";
    for (int i = 0; i < rows; ++i) text += "|" + std::to_string(i) + "|x|\n";
    const std::string path = (dir.path() + QStringLiteral("/big.hlp")).toStdString();
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::WriteOnly)) f.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

}  // namespace

// A topic too large for Markdown shows its title and first rows at once, and
// the rest arrives while the program goes on answering.
TEST_F(HelpViewerTest, ATableOfAHundredThousandRowsShowsAtOnceAndArrivesWhole) {
    const std::string big = writeTableFile(dir_, 100000);
    int turns = 0;  // of the event loop, while the topic arrives
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++turns; });
    other.start(0);
    session.help(big, HELP_CONTEXT, 7);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_TRUE(viewer().loading());
    EXPECT_TRUE(viewer().shownText().startsWith(QStringLiteral("Big table\n")));
    EXPECT_TRUE(viewer().shownText().contains(QStringLiteral("\n|0|x|\n")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer().loading(); }, 300000));
    EXPECT_GT(turns, 0);
    const QString shown = viewer().shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n|99999|x|"))) << shown.right(40).toStdString();
    EXPECT_EQ(shown.count(u'\n'), 100000 + 2);
}

// Another topic, asked for while a large one still arrives, takes its place
// whole: nothing of the large one follows it.
TEST_F(HelpViewerTest, AnotherTopicStopsALargeOneThatStillArrives) {
    const std::string big = writeTableFile(dir_, 20000);
    session.help(big, HELP_CONTEXT, 7);
    ASSERT_TRUE(viewer().loading());
    viewer().contentsButton()->click();
    EXPECT_FALSE(viewer().loading());
    QTest::qWait(100);
    EXPECT_EQ(viewer().shownText(), QStringLiteral("Contents\nSee the table."));
    // Back to the table: it arrives whole once more.
    viewer().backButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer().loading(); }, 300000));
    EXPECT_EQ(viewer().shownText().count(u'\n'), 20000 + 2);
}
