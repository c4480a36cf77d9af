/*
 * Gives each benchmark its surroundings: GS_DATA_DIR points at a temporary folder before the
 * logger registers, and teardown empties the registry and unsets the variable.
 */
#include "BenchEnvironment.h"

#include "Registry.h"

#include <QFile>
#include <unistd.h>

BenchEnvironment::BenchEnvironment(LoggerSetup::Options logging) {
    qputenv("GS_DATA_DIR", m_dataDir.path().toUtf8());
    LoggerSetup::registerLogger(std::move(logging));
}

BenchEnvironment::~BenchEnvironment() {
    di.reset();
    qunsetenv("GS_DATA_DIR");
}

LoggerSetup::Options BenchEnvironment::quietLogging() {
    LoggerSetup::Options options;
    options.console = false;
    return options;
}

double BenchEnvironment::residentKiB() {
    // The second field of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // 3000 resident pages of 4096 bytes give 12000 KiB.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}
