// The help viewer: a window of its own (owned by no dialog, so it stays usable
// while dialogs are modal) that shows the topics of a help file.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;
class QTextBrowser;

namespace qtdrv {

class HelpViewer : public QWidget {
public:
    HelpViewer();

    // Reads the help file anew and shows the topic (0 is the contents).
    void showTopic(const std::string& helpFile, uint32_t topic);
    // Back to the topic shown before; nothing when there is none.
    void back();
    void contents();

    QTextBrowser* browser() const { return browser_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* contentsButton() const { return contents_; }
    // The shown text, plain (for tests and a screen reader alike).
    QString shownText() const;

private:
    // Shows the topic without touching the history.
    void display(uint32_t topic);
    void followLink(const QUrl& url);

    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* contents_;
    std::string file_;
    std::vector<uint32_t> history_;  // topics shown before the current one
    uint32_t current_ = 0;
    bool showing_ = false;
};

}  // namespace qtdrv
