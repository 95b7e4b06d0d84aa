// SPDX-License-Identifier: GPL-3.0-or-later
// A drag source in a process of its own, as a file manager would be: it opens a window,
// says where it is, then drags one folder from there to a point on the screen, offering
// to copy, move or link it, and reports what the drop made of it. A few seconds later,
// when the target has fetched the data, it ends.
//
//   pictarn-drag-source FOLDER X Y      drops at the screen point X, Y
// Output, one item per line:
//   ready                               the window is shown
//   done copy|move|link|ignore          the action the drop target chose

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const char *actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

// Moves the pointer in steps from the source's centre to `global` and lets go there. The
// drag loop takes the pointer from the application's mouse events; each step is a timer
// of its own, fired inside that loop.
void dragTo(QWidget *source, const QPoint &global)
{
    const QPoint from = source->mapToGlobal(source->rect().center());
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (global - from) * i / steps;
        QTimer::singleShot(100 + i * 60, source, [source, at] {
            QMouseEvent move(QEvent::MouseMove, source->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(source, &move);
        });
    }
    QTimer::singleShot(100 + steps * 60 + 500, source, [source, global] {
        QMouseEvent release(QEvent::MouseButtonRelease, source->mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(source, &release);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString folder = args[1];
    const QPoint dropAt(args[2].toInt(), args[3].toInt());

    QLabel source(QStringLiteral("Drag from here"));
    source.setGeometry(40, 700, 200, 120);
    source.show();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &source, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed())
            return;
        ready.stop();
        out() << "ready\n";
        out().flush();
        QTimer::singleShot(200, &source, [&] {
            auto *drag = new QDrag(&source);
            auto *data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(folder)});
            drag->setMimeData(data);
            dragTo(&source, dropAt);
            const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
            out() << "done " << actionName(action) << '\n';
            out().flush();
            // The target fetches the data after the drop: stay until it has had the time.
            QTimer::singleShot(3000, &source, &QCoreApplication::quit);
        });
    });
    ready.start(50);
    // Never outlive a test that stopped waiting.
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
