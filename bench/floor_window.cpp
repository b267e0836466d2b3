// The floor the program's start-up is measured against: a bare Qt main
// window with the same caption, menu, white client area, place and size as
// the program's main window, and nothing behind it.
#include "platform/qt/first_shown_report.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kalvine Helper"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Run Kalvine"));
    QObject::connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("&Configure"))->addAction(QStringLiteral("Kalvine &Path"));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Help on Kalvine"));
    help->addAction(QStringLiteral("&About VIVIRO"));

    auto* client = new QWidget(&window);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    window.setCentralWidget(client);
    // The program's main window: at (40, 40), a client area of 480 x 320 below its menu.
    window.move(40, 40);
    window.resize(480, 320 + window.menuBar()->sizeHint().height());

    auto shown = qtdrv::FirstShownReport::fromEnvironment([] { QApplication::quit(); });
    window.show();
    return app.exec();
}
