// Preloaded into a program (LD_PRELOAD) to time its start: when the first
// top-level widget of the class named in BENCH_PROBE_CLASS (any class when
// unset) has painted, it writes "shown" to stdout and ends the process. The
// program itself is not changed; the parent measures the wall time from its
// start to that line.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class ShownProbe : public QObject {
  public:
    explicit ShownProbe(QByteArray wanted) : wanted_(std::move(wanted)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        if (!wanted_.isEmpty() && wanted_ != w->metaObject()->className()) return false;
        done_ = true;
        // The window's children paint in the same pass; report after it.
        QTimer::singleShot(0, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            _exit(0);
        });
        return false;
    }

  private:
    QByteArray wanted_;
    bool done_ = false;
};

void installProbe() {
    auto* probe = new ShownProbe(qgetenv("BENCH_PROBE_CLASS"));
    QCoreApplication::instance()->installEventFilter(probe);
}

// Runs when the program constructs its application object.
struct Registration {
    Registration() { qAddPreRoutine(installProbe); }
} registration;

}  // namespace
