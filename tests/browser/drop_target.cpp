// SPDX-License-Identifier: GPL-3.0-or-later
// A drop target in a process of its own, as another program on the desktop would be: it
// opens a window, says where it is, accepts one drop and reports what arrived, with the
// bytes of every type and of every file it was handed. Then it ends.
//
// Output, one item per line:
//   ready X Y WIDTH HEIGHT          the window's contents on the screen, once it is shown
//   type MIME BYTES                 every type of the drop with the size of its data
//   file PATH BYTES jpeg|other      every local file URL: its size and whether it starts a JPEG
//   image WIDTH HEIGHT              the image data, when the drop carries one that decodes
//   end

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void report(const QMimeData *data)
{
    for (const QString &type : data->formats())
        out() << "type " << type << ' ' << data->data(type).size() << '\n';
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QFile file(url.toLocalFile());
        QByteArray start;
        if (file.open(QIODevice::ReadOnly))
            start = file.read(3);
        out() << "file " << file.fileName() << ' ' << (file.exists() ? file.size() : -1) << ' '
              << (start == QByteArray("\xFF\xD8\xFF", 3) ? "jpeg" : "other") << '\n';
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            out() << "image " << image.width() << ' ' << image.height() << '\n';
    }
    out() << "end\n";
    out().flush();
}

class DropArea : public QLabel
{
public:
    DropArea()
    {
        setText(QStringLiteral("Drop here"));
        setAlignment(Qt::AlignCenter);
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        event->acceptProposedAction();
        report(event->mimeData());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    DropArea area;
    // Bottom right, away from where a source window opens.
    const QStringList args = app.arguments();
    area.setGeometry(args.size() > 4 ? QRect(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt())
                                     : QRect(900, 600, 300, 240));
    area.show();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &area, [&] {
        if (!area.windowHandle() || !area.windowHandle()->isExposed())
            return;
        ready.stop();
        const QPoint origin = area.mapToGlobal(QPoint(0, 0));
        out() << "ready " << origin.x() << ' ' << origin.y() << ' ' << area.width() << ' ' << area.height() << '\n';
        out().flush();
    });
    ready.start(50);
    // Never outlive a test that stopped waiting.
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
