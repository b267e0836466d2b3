// The start-up benchmark's report: absent unless the benchmark asks for it;
// asked for, one line once the first window is shown, then the hand-over,
// each once however many windows follow.
#include "platform/qt/first_shown_report.h"
#include "qt_session.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// CLOCK_MONOTONIC does not jump when the wall clock is set, and the bounds checked further down
// hold only because the report's time is read on this same scale.
long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Each round handles what is pending and returns without waiting, so the rounds bound the work,
// not the time.
void processEventsFor(int rounds) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(FirstShownReport, IsAbsentUnlessTheBenchmarkAsks) {
    qttest::app();
    // Removed first, so that a value inherited from the shell cannot bring the report into being.
    unsetenv("VIVIRO_BENCH_SHOWN");
    int handedOver = 0;
    auto report = qtdrv::FirstShownReport::fromEnvironment([&] { ++handedOver; });
    EXPECT_EQ(report, nullptr);
    testing::internal::CaptureStdout();
    QWidget window;
    window.show();
    processEventsFor(20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(handedOver, 0);
}

TEST(FirstShownReport, TellsTheFirstShownWindowOnceThenHandsOverOnce) {
    qttest::app();
    setenv("VIVIRO_BENCH_SHOWN", "1", 1);
    int handedOver = 0;
    auto report = qtdrv::FirstShownReport::fromEnvironment([&] { ++handedOver; });
    // Taken back before any window is shown: the report already exists by now, and later tests
    // must not inherit the setting.
    unsetenv("VIVIRO_BENCH_SHOWN");
    ASSERT_NE(report, nullptr);

    long long before = monotonicNs();
    testing::internal::CaptureStdout();
    QWidget first;
    first.resize(321, 123);
    first.show();
    // Stops as soon as the hand-over has come, and gives up after 200 rounds so that a missing one
    // fails below instead of hanging. The second window appears only afterwards.
    for (int i = 0; i < 200 && handedOver == 0; ++i) QCoreApplication::processEvents();
    QWidget second;
    second.resize(50, 50);
    second.show();
    processEventsFor(20);
    std::string out = testing::internal::GetCapturedStdout();
    long long after = monotonicNs();

    EXPECT_EQ(handedOver, 1);
    long long shownAt = 0;
    int width = 0, height = 0, consumed = 0;
    // sscanf does not count %n among its conversions, hence 3 and not 4. For "shown 5 321x123\n"
    // consumed becomes 16, the whole length; further text after the line would leave it short of
    // out.size().
    ASSERT_EQ(std::sscanf(out.c_str(), "shown %lld %dx%d\n%n", &shownAt, &width, &height, &consumed), 3) << out;
    EXPECT_EQ(static_cast<size_t>(consumed), out.size()) << "one line only: " << out;
    EXPECT_GE(shownAt, before);
    EXPECT_LE(shownAt, after);
    EXPECT_EQ(width, 321);
    EXPECT_EQ(height, 123);
}
