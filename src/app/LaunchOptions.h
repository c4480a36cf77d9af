#pragma once

#include <QString>
#include <QStringList>

// The program's own command-line options; every other argument is part of the pairing payload.
struct LaunchOptions {
    QString configPath;
    int windowWidth = 0; // 0: borderless full screen
    int windowHeight = 0;
    bool help = false;
    QString error;
    QStringList payloadArgs;

    static LaunchOptions parse(const QStringList& arguments);
    static QString helpText();
};
