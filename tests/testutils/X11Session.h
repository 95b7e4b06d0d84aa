// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests on a real X server share: the check that there is one, a drop target in
// another process, and a drag carried over to it.

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace pictarn::testing {

inline bool hasXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#define PICTARN_SKIP_WITHOUT_X_SERVER()                                                                             \
    do {                                                                                                            \
        if (!::pictarn::testing::hasXServer())                                                                      \
            GTEST_SKIP() << "No X server answers (DISPLAY is unset or dead): scripts/test runs this under xvfb-run"; \
    } while (false)

// The drop target program, started and shown; its report after a drop.
class DropTarget
{
public:
    ~DropTarget()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts it with its window at `geometry`; false when it never showed.
    bool start(const QRect &geometry)
    {
        m_process.start(QStringLiteral(PICTARN_DROP_TARGET),
                        {QString::number(geometry.x()), QString::number(geometry.y()),
                         QString::number(geometry.width()), QString::number(geometry.height())});
        for (const QString &line : readLines(20000, QStringLiteral("ready "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() == 5 && parts[0] == QLatin1String("ready"))
                m_area = QRect(parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt());
        }
        return m_area.isValid();
    }

    // Where its window is on the screen.
    QRect area() const { return m_area; }

    // The lines it reported about the drop, up to "end"; empty when nothing was dropped.
    QStringList report(int timeoutMs = 20000) { return readLines(timeoutMs, QStringLiteral("end")); }

private:
    // Reads lines, keeping the event loop of this process running (a drag's data is handed
    // over from it), until one starts with `last` or the time is up.
    QStringList readLines(int timeoutMs, const QString &last)
    {
        QStringList lines;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                lines.append(line);
                if (line.startsWith(last))
                    return lines;
            }
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                break;
            QTest::qWait(20);
        }
        return lines;
    }

    QProcess m_process;
    QRect m_area;
};

// From `startDelayMs` on, moves the pointer in steps from `source`'s centre to `global` and
// lets go there, with time for the target's answers in between. The platform's drag loop
// takes the pointer from the application's mouse events. Every step is a timer of its own:
// the step that starts the drag runs the drag loop, in which the later ones then fire.
inline void dropWhenDragging(QWidget *source, const QPoint &global, int startDelayMs = 300)
{
    const QPoint from = source->mapToGlobal(source->rect().center());
    const int steps = 8;
    const int stepMs = 60;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (global - from) * i / steps;
        QTimer::singleShot(startDelayMs + i * stepMs, source, [source, at] {
            QMouseEvent move(QEvent::MouseMove, source->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(source, &move);
        });
    }
    QTimer::singleShot(startDelayMs + steps * stepMs + 500, source, [source, global] {
        QMouseEvent release(QEvent::MouseButtonRelease, source->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(source, &release);
    });
}

} // namespace pictarn::testing
