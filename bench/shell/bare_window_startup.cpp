// A bare Qt Widgets window, the yardstick for the application's start-up:
// scripts/startup-time starts it as it starts the application and reads the
// same line on its standard error once the window has been drawn.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

int loadedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> paths;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.mid(slash).contains(".so"))
            paths.insert(line.mid(slash));
    }
    return int(paths.size());
}

// The window's first expose is drawn before the event loop turns again.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &sinceMain) : m_sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "startup: first-paint %lld libraries %d\n", m_sinceMain.elapsed(),
                             loadedLibraries());
                std::fflush(stderr);
            });
        }
        return false;
    }

private:
    const QElapsedTimer &m_sinceMain;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(640, 400);
    FirstPaint watcher(sinceMain);
    window.winId();
    window.windowHandle()->installEventFilter(&watcher);
    window.show();
    return application.exec();
}
