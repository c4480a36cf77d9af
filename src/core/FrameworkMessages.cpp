/*
 * Routes Qt's messages. Debug and info messages go straight to stderr in Qt's format. Other
 * messages are wrapped in a Message and handled on the UI thread, being queued there when they
 * come from another thread. There, warnings that are not from QML are logged together with where
 * they came from. Critical, fatal and QML messages must pass the report window, which admits a
 * limited number of distinct texts per window; the rest are only logged. install sets the options,
 * resets the window and installs the handler.
 */
#include "FrameworkMessages.h"

#include "Log.h"
#include "UnhandledErrors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <cstdio>

namespace {
struct Message {
    QtMsgType type;
    QString text;
    QString where; // file and line, or the category
    bool fromQml;
};

// Function-local static that install overwrites; admit reads it for every check.
FrameworkMessages::Options& options() {
    static FrameworkMessages::Options instance;
    return instance;
}

// The reports of the current window; UI thread only.
struct ReportWindow {
    QElapsedTimer started;
    int count = 0;
    QSet<QString> texts;

    // With the defaults (5 per minute), a text repeated within a window is reported once and a
    // sixth distinct text is only logged. The window starts at the first message after the
    // previous one expired, and clearing `texts` then lets a repeat be reported again.
    bool admit(const QString& text) {
        if (!started.isValid() || std::chrono::milliseconds(started.elapsed()) >= options().reportWindow) {
            started.start();
            count = 0;
            texts.clear();
        }
        if (count >= options().reportsPerWindow || texts.contains(text))
            return false;
        ++count;
        texts.insert(text);
        return true;
    }
};

ReportWindow& reportWindow() {
    static ReportWindow instance;
    return instance;
}

void qtHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    FrameworkMessages::handle(type, context, message);
}

// Errors the QML engine prints name the view's file ("qrc:/…/View.qml"); its console calls come
// under the categories "qml" and "js".
bool isFromQml(const QMessageLogContext& context) {
    const QLatin1String file(context.file ? context.file : "");
    const QLatin1String category(context.category ? context.category : "");
    return file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js")) ||
           category == QLatin1String("qml") || category == QLatin1String("js");
}

void handleOnUiThread(const Message& message) {
    // A QML warning counts as unhandled too, since the engine reports script and binding errors at
    // warning level.
    const bool unhandled = message.type == QtCriticalMsg || message.type == QtFatalMsg || message.fromQml;
    if (!unhandled) {
        logMessage(LogLevel::warning, message.text + QStringLiteral(" (") + message.where + QLatin1Char(')'));
        return;
    }
    if (reportWindow().admit(message.text))
        UnhandledErrors::handle(message.text, message.where);
    else // the same line, without a report
        logMessage(LogLevel::error,
                   QStringLiteral("Unhandled error: ") + message.text + QLatin1Char('\n') + message.where);
}
} // namespace

void FrameworkMessages::install(Options value) {
    options() = value;
    // A fresh window, so a reinstall with new options does not carry counts or texts over from the
    // old one.
    reportWindow() = ReportWindow();
    qInstallMessageHandler(qtHandler);
}

void FrameworkMessages::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toUtf8().constData());
        return;
    }
    // Example: "qrc:/ui/View.qml:12" when the context has a file, else the category name, else
    // empty.
    const QString where = context.file
                              ? QStringLiteral("%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line)
                              : QString::fromUtf8(context.category ? context.category : "");
    const Message message{type, text, where, isFromQml(context)};
    const QCoreApplication* app = QCoreApplication::instance();
    // Before a QCoreApplication exists there is no UI thread to queue to, so the message is
    // handled directly on the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        handleOnUiThread(message);
        return;
    }
    if (type == QtFatalMsg) // the process ends when this returns: no later turn of the UI thread
        std::fprintf(stderr, "Unhandled error: %s\n%s\n", qPrintable(text), qPrintable(where));
    // The Message is captured by value, so the queued copy outlives the caller's strings.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { handleOnUiThread(message); }, Qt::QueuedConnection);
}
