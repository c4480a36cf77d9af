#pragma once

#include "LoggerSetup.h"

#include <QTemporaryDir>

// What one benchmark runs in: a private data folder and a logger that prints nothing. The registry
// is emptied when it goes, so the next benchmark starts from nothing.
class BenchEnvironment {
public:
    explicit BenchEnvironment(LoggerSetup::Options logging = quietLogging());
    ~BenchEnvironment();
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    static LoggerSetup::Options quietLogging();
    // The resident memory of this process.
    static double residentKiB();

private:
    QTemporaryDir m_dataDir;
};
