#pragma once

#include <QString>
#include <QStringList>

// The program's own command-line options; every other argument is part of the pairing payload.
struct LaunchOptions {
    QString configPath;
    int windowWidth = 0; // 0: borderless full screen
    int windowHeight = 0;
    bool help = false;
    bool version = false;
    // --self-test: compile every view and exit.
    bool selfTest = false;
    // --render-context FILE: draw the screen for that context into `renderOut` and exit.
    QString renderContext;
    QString renderPreset;
    QString renderTheme;
    int renderWidth = 1024;
    int renderHeight = 768;
    QString renderOut;
    // --texts FILE.json: the rendered screen's visible texts.
    QString renderTexts;
    // --open NAME: a staff view drawn over the rendered screen ("pairing", "pin", "status", "debug").
    QString renderOpen;
    // --pictures DIR: the rendered screen's pictures from that folder, by the addresses' file names.
    QString renderPictures;
    QString error;
    QStringList payloadArgs;

    static LaunchOptions parse(const QStringList& arguments);
    // The two modes that draw off screen, seen before the application object exists.
    static bool isOffscreenMode(int argc, char** argv);
    static QString helpText();
};
