#pragma once

#include "LimitedFileOutput.h"
#include "LogOutput.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// (Re)creates the registry entries of the ring, the file output and the logger.
class LoggerSetup {
public:
    struct Options {
        bool saveToFile = false;
        std::optional<LimitedFileOutput::Limits> fileLimits;
        std::vector<std::shared_ptr<LogOutput>> additional;
        bool console = true; // every line also goes to stderr
    };

    static void registerLogger(Options options);
    // Switches the file output on or off, keeping the ring's history (replayed into the new logger,
    // `replayPause` apart) and the additional outputs of start-up.
    static QCoro::Task<void>
    updateLogger(bool saveToFile, std::chrono::milliseconds replayPause = std::chrono::milliseconds(10));
    static bool isFileOn();
    // The file the file output writes: "app_logs.txt" in the documents folder.
    static QString logFilePath();
};
