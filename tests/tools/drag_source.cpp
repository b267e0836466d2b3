// A drag source as a file manager is one, for the drop check: a window that
// starts a drag of the files named on its command line (a text/uri-list,
// copy or move offered) at every press of the mouse, and prints how each
// drag ended: "drop action N", Qt's number of the action the target took
// (0 when it refused the drop, 1 for a copy).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <iostream>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(files_);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::cout << "drop action " << static_cast<int>(action) << std::endl;
    }

private:
    QList<QUrl> files_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i) files.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    DragSource source(files);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.resize(120, 120);
    source.show();
    return app.exec();
}
