#include "BenchEnvironment.h"

#include "Registry.h"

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
