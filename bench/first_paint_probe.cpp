// Compiled into the start-up probes only, never into the program: when the
// first top-level widget has painted, write to standard output
//
//     shown <CLOCK_MONOTONIC nanoseconds> <class name of that widget> <platform>
//
// and end the process at once. Q_COREAPP_STARTUP_FUNCTION runs as the
// application object is constructed, so the start-up routine under test runs
// unchanged and needs no switch of its own. Ending without the teardown keeps
// the process's peak memory (ru_maxrss) to what start-up used: tearing down
// Qt's font database starts fontconfig even in a program that never drew a
// letter.

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (reported_ || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow()) {
            return false;
        }
        reported_ = true;
        const char* className = watched->metaObject()->className();
        // Queued, so the time is taken once this paint, the children's
        // paints and the flush of the backing store to the window are done.
        QMetaObject::invokeMethod(
            this,
            [className] {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
                const QByteArray platform = QGuiApplication::platformName().toUtf8();
                std::printf("shown %lld %s %s\n", nanoseconds, className, platform.constData());
                std::fflush(stdout);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool reported_ = false;
};

void installFirstPaintProbe()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintProbe(application));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintProbe)
