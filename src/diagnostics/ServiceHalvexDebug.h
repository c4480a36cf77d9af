#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The stored debug settings: whether the diagnostics overlay is shown, the log file, the simulated
// slow back-end answers and the switch to the built-in design. Flags are read without log lines,
// since views read them at every build.
class ServiceHalvexDebug {
public:
    static const QString keyDebugEnabled;
    static const QString keyCachedLogsInFile;
    static const QString keySlowRequests;
    static const QString keySlowRequestsUrl;
    static const QString keySlowRequestsMs;
    static const QString keyUseDefaultConfig;

    // On from creation until start-up has finished: debug then counts as disabled.
    bool startupOverride = true;

    bool isDebugEnabled() const;
    void setDebugEnabled(bool enabled);

    bool isSavedLogsInFile() const;
    // Stores the opposite of the current value and rebuilds the logger with it.
    QCoro::Task<void> switchSavedLogsInFile();
    // Applies the stored log-file setting to the logger; nothing happens when it already matches.
    QCoro::Task<void> applySavedLogsInFile() const;

    bool isSlowRequests() const;
    void setSlowRequests(bool value);
    QString getSlowRequestsUrl() const;
    void setSlowRequestsUrl(const QString& text);
    QString getSlowRequestsMs() const;
    void setSlowRequestsMs(const QString& text);
    // Sets the HTTP clients' slow-request rule from the three settings, or clears it. Runs only from
    // the setters: after a restart the rule stays off until one of them is used.
    void updateSlowRequests() const;

    // While on, the design ignores the build configuration and uses the built-in default design.
    bool isUseDefaultConfig() const;
    void setUseDefaultConfig(bool value);
};
