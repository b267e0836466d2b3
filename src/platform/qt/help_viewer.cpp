#include "platform/qt/help_viewer.h"

#include "platform/os/help_file.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qtdrv {

namespace {

// How much of a plain text body one turn of the event loop lays out.
constexpr qsizetype kPieceChars = 32 * 1024;

// The text in pieces of about kPieceChars, each ending after a line break
// (the last one as the text ends), in reverse order.
std::vector<QString> piecesOf(const QString& text) {
    std::vector<QString> pieces;
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype end = std::min(text.size(), begin + kPieceChars);
        if (end < text.size()) {
            qsizetype nl = text.indexOf(u'\n', end);
            end = nl < 0 ? text.size() : nl + 1;
        }
        pieces.push_back(text.mid(begin, end - begin));
        begin = end;
    }
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

}  // namespace

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("Kalvine Helper Help"));
    setAccessibleName(windowTitle());
    browser_ = new QTextBrowser(this);
    // Links are followed here, between topics; nothing is opened outside.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    contents_ = new QPushButton(QStringLiteral("&Contents"), this);
    back_->setEnabled(false);
    pieceTimer_ = new QTimer(this);
    pieceTimer_->setInterval(0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(520, 440);

    connect(back_, &QPushButton::clicked, this, [this] { back(); });
    connect(contents_, &QPushButton::clicked, this, [this] { contents(); });
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
    connect(pieceTimer_, &QTimer::timeout, this, [this] { appendNextPiece(); });
}

void HelpViewer::showTopic(const std::string& helpFile, uint32_t topic) {
    if (showing_ && helpFile == file_ && topic != current_) history_.push_back(current_);
    if (helpFile != file_) history_.clear();
    file_ = helpFile;
    display(topic);
    show();
    raise();
    activateWindow();
}

void HelpViewer::back() {
    if (history_.empty()) return;
    uint32_t topic = history_.back();
    history_.pop_back();
    display(topic);
}

void HelpViewer::contents() {
    if (!showing_) return;
    if (current_ != 0) history_.push_back(current_);
    display(0);
}

void HelpViewer::display(uint32_t topic) {
    // What is still to come of the topic shown before goes with it.
    pieces_.clear();
    pieceTimer_->stop();
    current_ = topic;
    showing_ = true;
    back_->setEnabled(!history_.empty());
    QString fileName = QString::fromStdString(file_);
    // Read on every request: the file may have been replaced meanwhile.
    std::optional<win::HelpFile> help = win::loadHelpFile(file_);
    if (!help) {
        browser_->setPlainText(QStringLiteral("The help file %1 could not be read.").arg(fileName));
        return;
    }
    const win::HelpTopic* found = help->find(topic);
    if (!found) {
        browser_->setPlainText(QStringLiteral("There is no help topic %1 in %2.").arg(topic).arg(fileName));
        return;
    }
    QString title = QString::fromStdString(found->title).trimmed();
    if (win::showsAsPlainText(*found)) {
        displayPlain(title, QString::fromStdString(win::plainHelpBody(found->body)));
        return;
    }
    QString body = QString::fromStdString(found->body);
    browser_->setMarkdown(title.isEmpty() ? body : QStringLiteral("# ") + title + QStringLiteral("\n\n") + body);
}

void HelpViewer::displayPlain(const QString& title, const QString& body) {
    // The title as a heading, as in any topic; the body in a fixed-pitch
    // font, where the columns of a table stay in line.
    browser_->setMarkdown(title.isEmpty() ? QString() : QStringLiteral("# ") + title);
    QTextCursor cursor(browser_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    plain.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (!title.isEmpty()) cursor.insertBlock(QTextBlockFormat(), plain);
    pieces_ = piecesOf(body);
    appendNextPiece();
}

void HelpViewer::appendNextPiece() {
    if (pieces_.empty()) {
        pieceTimer_->stop();
        return;
    }
    QTextCursor cursor(browser_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat plain;
    plain.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cursor.insertText(pieces_.back(), plain);
    pieces_.pop_back();
    if (pieces_.empty()) {
        pieceTimer_->stop();
    } else if (!pieceTimer_->isActive()) {
        pieceTimer_->start();
    }
}

void HelpViewer::followLink(const QUrl& url) {
    // Only "#NUMBER" leads anywhere: another topic of this file.
    if (!url.scheme().isEmpty() || !url.path().isEmpty() || !url.hasFragment()) return;
    bool ok = false;
    uint32_t topic = url.fragment().toUInt(&ok);
    if (!ok) return;
    if (topic != current_) history_.push_back(current_);
    display(topic);
}

QString HelpViewer::shownText() const { return browser_->toPlainText(); }

}  // namespace qtdrv
