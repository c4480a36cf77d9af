#pragma once

#include <QString>
#include <QStringList>

// How pos-sim is started: its command line and the POS_SIM_* environment (the secrets).
struct PosSimOptions {
    quint16 httpPort = 0; // 0: a free port
    QString infoFile;     // written once listening: addresses, pairing code, launch payload
    QString amqpHost = QStringLiteral("127.0.0.1");
    // The host that screens are given for the broker and the pictures, where they reach this machine
    // by another address (a virtual machine's forwarded ports); empty: 127.0.0.1 and `amqpHost`.
    QString publicHost;
    int amqpPort = 5672;
    int screenAmqpPort = 0; // 0: amqpPort
    QString amqpVhost = QStringLiteral("/");
    QString amqpUser;
    QString amqpPassword;
    // The component account of the token service; the screen's GS_AUTH_PASSWORD must match.
    QString authPassword;
    QString authRealm = QStringLiteral("master");
    QString authUser = QStringLiteral("guest-screen-app");
    QString pairingCode;   // empty: six random digits
    QString settingsPin;   // empty: four random digits
    QString posTerminalId; // empty: a new UUID
    QString pluginComponent = QStringLiteral("iiko-front-plugin");
    QString scenario; // a file, or the name of a shipped scenario
    // Not empty: write the scenario's contexts and their pictures into this folder and exit.
    QString exportDir;
    bool loop = false;
    bool step = false;       // steps are published by the console command "next"
    double speed = 1.0;      // delays are divided by it
    int pluginDelayMs = 200; // how long the plug-in takes to answer a subscription
    bool help = false;
    QString error;

    static PosSimOptions parse(const QStringList& arguments);
    static QString helpText();
};
