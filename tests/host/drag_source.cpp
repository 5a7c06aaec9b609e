// A drag source in a process of its own, for the window tests: a small window at the screen's top
// left corner that, when pressed, drags the paths given on its command line as a file manager
// would, and prints the drop's outcome ("copied" or "refused") when the drag ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
  public:
    explicit Source(QList<QUrl> urls) : _urls(std::move(urls)) {}

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x3060a0)); }
    void mousePressEvent(QMouseEvent*) override {
        auto* mime = new QMimeData;
        mime->setUrls(_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
    }

  private:
    QList<QUrl> _urls;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : app.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    Source source(urls);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(0, 0, 200, 150);
    source.show();
    return app.exec();
}
