#pragma once

#include "ChildProgram.h"
#include "JsonReader.h"

#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

// The real programs as an installation runs them, for the measurements on the running screen:
// pos-sim as back end and POS on the broker of ./run bench, and the guest-screen built beside the
// benchmarks in a 1920x1080 window on the display given (Xvfb under ./run bench: with no window
// manager there, a full-screen window is never exposed), paired by its launch payload, registered
// and subscribed. Its frame report is on.
class ScreenRig {
public:
    struct Options {
        QStringList posSimArguments;
        // Deployment settings of the screen, as environment variables (shortened periods, renderer).
        std::vector<std::pair<QString, QString>> screenSettings;
        QString windowSize = QStringLiteral("1920x1080");
    };

    // What the screen's frame report said of one presented frame (steady-clock nanoseconds).
    struct Frame {
        qint64 context; // the last context it shows, numbered from 1 in the order they were set
        qint64 appliedNs;
        qint64 presentedNs;
    };

    explicit ScreenRig(int brokerPort);

    // True once the screen has applied the subscription's context; otherwise false, with the
    // programs' last lines on standard error.
    bool start(const Options& options);
    ChildProgram& screen() { return m_screen; }
    ChildProgram& posSim() { return m_posSim; }
    // Every frame report so far, in order.
    const std::vector<Frame>& frames() const { return m_frames; }
    // When each context message the screen applied was logged ("Применяем app context"), in
    // steady-clock nanoseconds of the line's arrival here.
    const std::vector<qint64>& applied() const { return m_applied; }
    // The order number of each of those contexts (0 when it has none or it is not a number).
    const std::vector<qint64>& appliedOrders() const { return m_appliedOrders; }
    // The frame report's count of frames presented in each of its periods, in order.
    const std::vector<int>& periodFrames() const { return m_periodFrames; }
    // What the screen's log said of its renderer ("software: auto: OpenGL draws on the CPU (…)").
    const QString& renderer() const { return m_renderer; }
    // The order number of the context a frame shows, 0 when it has none, it is not a number or the
    // line that set it has not been read yet (the log's lines and the frame report's may come apart).
    qint64 orderShown(const Frame& frame) const;
    // The number of the last context presented, 0 before the first.
    qint64 lastPresented() const { return m_frames.empty() ? 0 : m_frames.back().context; }
    // Sees every line of the screen after the rig has read it.
    void setScreenListener(ChildProgram::Listener listener) { m_screenListener = std::move(listener); }
    // Runs the event loop until `done` answers true (checked every 50 ms) or the time is up;
    // answers `done()`.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // "{terminalId}-guest-screen-app": where the back end puts the screen's tasks.
    const QByteArray& screenQueue() const { return m_screenQueue; }

    // A "gs_update_context" task for the screen, as the back end delivers it; the context is
    // marked as coming from the POS terminal the screen is paired with.
    QByteArray contextMessage(Json context) const;

    // The terminal of the shipped test contexts, which pos-sim plays.
    static const QString posTerminal;
    // A program built beside the benchmarks (bin/ of the same build folder).
    static QString programPath(const QString& name);

private:
    int m_brokerPort;
    QTemporaryDir m_work;
    ChildProgram m_posSim{QStringLiteral("pos-sim")};
    ChildProgram m_screen{QStringLiteral("guest-screen")};
    ChildProgram::Listener m_screenListener;
    std::vector<Frame> m_frames;
    std::vector<qint64> m_applied;
    std::vector<qint64> m_appliedOrders;
    std::vector<qint64> m_setOrders; // per context set, in the frame report's numbering
    std::vector<int> m_periodFrames;
    QString m_renderer;
    QByteArray m_screenQueue;
    QString m_screenTerminal;
};
