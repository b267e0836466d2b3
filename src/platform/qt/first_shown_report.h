// For the start-up benchmark: tells on standard output when the first
// top-level window has been exposed (and so painted), then hands over to a
// callback that closes the program. Nothing of it runs unless the benchmark
// asks for it through the environment.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace qtdrv {

class FirstShownReport : public QObject {
public:
    // Watches the whole application; `done` runs once, after the report.
    explicit FirstShownReport(std::function<void()> done);
    ~FirstShownReport() override;

    // A report when VIVIRO_BENCH_SHOWN is set in the environment, else null.
    static std::unique_ptr<FirstShownReport> fromEnvironment(std::function<void()> done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(QObject* window);

    std::function<void()> done_;
    bool seen_ = false;
};

}  // namespace qtdrv
