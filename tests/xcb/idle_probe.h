#pragma once

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace quarn {

// Counts every paint event the application delivers, to any widget of any window, by receiver.
// Installed application-wide for its lifetime, so a widget created later is counted too.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int total() const { return total_; }
    // Paints received by widgets of window (the window itself included).
    int inWindow(const QWidget* window) const { return byWindow_.value(window, 0); }
    // "Image1 (ImageView) x3, ..." for a failure message.
    QString summary() const {
        QStringList parts;
        for (auto it = byReceiver_.cbegin(); it != byReceiver_.cend(); ++it)
            parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++total_;
            const QString name = QStringLiteral("%1 (%2)").arg(
                watched->objectName(), QString::fromLatin1(watched->metaObject()->className()));
            ++byReceiver_[name];
            if (const auto* widget = qobject_cast<const QWidget*>(watched))
                ++byWindow_[widget->window()];
        }
        return false;
    }

private:
    int total_ = 0;
    QMap<QString, int> byReceiver_;
    QMap<const QWidget*, int> byWindow_;
};

// CPU time used by this process alone (every thread, user and system), in seconds. Load from other
// processes on the machine does not count here, unlike wall-clock figures.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What the application did while it sat idle in its event loop.
struct IdleReport {
    double cpuShare = 0;  // CPU time over wall time: 1.0 is one core busy throughout
    int paints = 0;
    QString painted;  // PaintCounter::summary()
};

// Runs the event loop for ms milliseconds as the editor's own loop runs while nobody touches it
// (a plain QEventLoop that sleeps until an event or a timer comes), counting paints and CPU time.
inline IdleReport RunIdle(int ms) {
    PaintCounter counter;
    QElapsedTimer wall;
    const double cpuBefore = ProcessCpuSeconds();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    return {seconds > 0 ? cpu / seconds : 0, counter.total(), counter.summary()};
}

// Lets the start-up paints and deferred work finish: at least minMs, then until a quiet stretch
// of quietMs without a paint, giving up after maxMs (a repaint loop never goes quiet; the idle
// measurement after this then shows it). True when it went quiet.
inline bool SettleUntilQuiet(int minMs = 1000, int quietMs = 300, int maxMs = 8000) {
    QElapsedTimer wall;
    wall.start();
    RunIdle(minMs);
    while (wall.elapsed() < maxMs) {
        if (RunIdle(quietMs).paints == 0) return true;
    }
    return false;
}

}  // namespace quarn
