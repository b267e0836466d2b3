// The console of a program run: a window of its own (owned by no dialog, so
// it stays usable while dialogs are modal) that shows the command line, the
// program's output as it comes and how it ended, with Stop, Copy and Close.
// What it shows and what its keys do belong to the layer's program runs.
#pragma once

#include <QMainWindow>

#include <cstddef>

class QPlainTextEdit;
class QPushButton;

namespace qtdrv {

// A main window of its own, so that assistive technology sees a frame.
class ConsoleWindow : public QMainWindow {
public:
    // `font` is the dialogs' font: the buttons take it, the text its size in
    // the fixed-pitch family.
    ConsoleWindow(int runId, const QFont& font);

    int runId() const { return runId_; }
    // Shows what the run holds now: new output is appended, and the view
    // follows it unless the user has scrolled back.
    void refresh();

    QPlainTextEdit* textArea() const { return text_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int runId_;
    QPlainTextEdit* text_;
    QPushButton* stop_;
    QPushButton* copy_;
    QPushButton* close_;
    bool shown_ = false;           // the text was shown once
    unsigned shownGeneration_ = 0;
    std::size_t shownBytes_ = 0;   // of the run's output
    bool shownEnd_ = false;        // the closing line is shown
};

}  // namespace qtdrv
