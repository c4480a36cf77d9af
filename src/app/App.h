#pragma once

#include "Config.h"
#include "LogOutput.h"
#include "PayloadData.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Start-up: registers and initialises the services in a fixed order, takes a pairing payload from
// the command line, then starts the UI.
class App {
public:
    using UiRunner = std::function<void()>;

    // Fails when a start-up step fails; the UI is then not started.
    static QCoro::Task<void> start(std::shared_ptr<Config> config, QStringList args, UiRunner runUi);
    static QCoro::Task<void> init(std::shared_ptr<Config> config);
    static std::optional<PayloadData> tryParsePayloadData(const QStringList& args);
    static const std::optional<PayloadData>& startPayloadData();

    static QCoro::Task<void> setupDI();
    static void setupSupportDI(std::vector<std::shared_ptr<LogOutput>> extraOutputs);
    // Qt's own warnings and errors are logged as unhandled errors.
    static void installErrorHooks();
};
