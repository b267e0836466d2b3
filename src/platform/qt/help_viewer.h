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
class QTimer;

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
    // A topic shown as plain text arrives in pieces, one per turn of the event
    // loop, so that the program answers meanwhile; true until the last is in.
    bool loading() const { return !pieces_.empty(); }

private:
    // Shows the topic without touching the history.
    void display(uint32_t topic);
    void followLink(const QUrl& url);
    // Shows the title, and the body as plain text in pieces.
    void displayPlain(const QString& title, const QString& body);
    void appendNextPiece();

    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* contents_;
    std::string file_;
    std::vector<uint32_t> history_;  // topics shown before the current one
    uint32_t current_ = 0;
    bool showing_ = false;
    std::vector<QString> pieces_;  // of a plain text body, still to come (last first)
    QTimer* pieceTimer_;
};

}  // namespace qtdrv
