#pragma once

#include <QObject>
#include <QSocketNotifier>

class ScenarioPlayer;
class SimBackend;
class SimPlugin;

// pos-sim's console: one command a line on standard input (type "help"); announcements for
// people and scripts on standard output. Without a console (standard input at its end) it stays
// quiet and pos-sim runs on.
class SimConsole : public QObject {
    Q_OBJECT
public:
    SimConsole(SimBackend& backend, SimPlugin& plugin, ScenarioPlayer& player);

    static void announce(const QString& line);
    void execute(const QString& line);

private:
    void readLine();
    void help() const;

    SimBackend& m_backend;
    SimPlugin& m_plugin;
    ScenarioPlayer& m_player;
    QSocketNotifier m_input;
    QByteArray m_buffer;
};
