#include "Broker.h"

#include "RawAmqp.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace {
QString brokerDir() {
    return buildPath(QStringLiteral("broker"));
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                                  QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString script() {
    return sourcePath(QStringLiteral("scripts/rabbitmq.sh"));
}
} // namespace

bool Broker::available() {
    return !brokerDir().isEmpty() && QFile::exists(brokerDir() + QStringLiteral("/node"));
}

int Broker::port() {
    QFile file(brokerDir() + QStringLiteral("/port"));
    file.open(QIODevice::ReadOnly);
    return file.readAll().trimmed().toInt();
}

QString Broker::url() {
    return QStringLiteral("amqp://guest:guest@127.0.0.1:%1/%2F").arg(port());
}

QString Broker::ctl(const QStringList& arguments) {
    return run(script(), QStringList{QStringLiteral("ctl"), brokerDir()} + arguments);
}

void Broker::declareQueue(const QString& queue) {
    run(QStringLiteral("amqp-declare-queue"),
        {QStringLiteral("--url=") + url(), QStringLiteral("-d"), QStringLiteral("-q"), queue});
}

void Broker::deleteQueue(const QString& queue) {
    run(QStringLiteral("amqp-delete-queue"), {QStringLiteral("--url=") + url(), QStringLiteral("-q"), queue});
}

void Broker::publish(const QString& queue, const QByteArray& body) {
    run(QStringLiteral("amqp-publish"), {QStringLiteral("--url=") + url(), QStringLiteral("-r"), queue,
                                         QStringLiteral("-b"), QString::fromUtf8(body)});
}

void Broker::publishAll(const QString& queue, const QList<QByteArray>& bodies) {
    amqp_connection_state_t connection = RawAmqp::open(port());
    if (!connection)
        throw std::runtime_error("the test broker does not answer");
    const QByteArray name = queue.toUtf8();
    bool sent = true;
    for (const QByteArray& body : bodies)
        sent = sent && RawAmqp::publish(connection, name, body);
    amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(connection);
    if (!sent)
        throw std::runtime_error("publishing to the test broker failed");
}

QStringList Broker::connectionNames() {
    const QString output = ctl({QStringLiteral("list_connections"), QStringLiteral("client_properties")});
    static const QRegularExpression name(
        QStringLiteral("\\{\"connection_name\",(?:longstr,<<)?\"([^\"]*)\""));
    QStringList names;
    for (auto it = name.globalMatch(output); it.hasNext();)
        names.push_back(it.next().captured(1));
    return names;
}

int Broker::consumers(const QString& queue) {
    const QString output =
        ctl({QStringLiteral("list_queues"), QStringLiteral("name"), QStringLiteral("consumers")});
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields[0] == queue)
            return fields[1].trimmed().toInt();
    }
    return -1;
}

void Broker::startApp() {
    ctl({QStringLiteral("start_app")});
    ctl({QStringLiteral("await_startup")});
}
