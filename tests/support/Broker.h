#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The test broker that scripts/rabbitmq.sh starts for this build directory.
class Broker {
public:
    static bool available();
    static int port();
    static QString url();
    // rabbitmqctl against the test node; answers its standard output.
    static QString ctl(const QStringList& arguments);
    static void declareQueue(const QString& queue);
    static void deleteQueue(const QString& queue);
    static void publish(const QString& queue, const QByteArray& body);
    // All of them, in order, as fast as one connection sends them.
    static void publishAll(const QString& queue, const QList<QByteArray>& bodies);
    // How many consumers the queue has; -1 when there is no such queue.
    static int consumers(const QString& queue);
    // The "connection_name" client property of every open connection.
    static QStringList connectionNames();
    static void stopApp() { ctl({QStringLiteral("stop_app")}); }
    static void startApp();
};
