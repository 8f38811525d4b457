// Start-up timing: the real program, or with --bare a bare QApplication with a 1200 x 800
// QMainWindow, prints the wall clock (CLOCK_REALTIME, ns) at the window's first expose and
// ends the process there. scripts/bench.sh subtracts its own clock before the start.
#include "studio.h"

#include <QApplication>
#include <QMainWindow>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

[[noreturn]] void exposed()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
}

class ExposeWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            exposed();
        return false;
    }
};

void watch(QMainWindow* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    if (handle->isExposed())
        exposed();
    handle->installEventFilter(new ExposeWatch(window));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        QApplication app(argc, argv);
        QMainWindow window;
        window.resize(1200, 800);
        window.show();
        watch(&window);
        return app.exec();
    }
    return runStudio(argc, argv, watch);
}
