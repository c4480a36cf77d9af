#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class CredentialVault;

// A clean process state for one test: an empty registry, a private data folder (GS_DATA_DIR), and
// a logger with its ring (no console noise) whose lines the test can search.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every line in the ring, oldest first.
    static QStringList logLines();
    static bool logContains(const QString& text);
    // Registers ToolsStorage over the data folder and awaits its init; `vault` defaults to one
    // that reports no protected store.
    void setUpStorage(std::shared_ptr<CredentialVault> vault = nullptr);

    QString dataDir() const { return m_dataDir->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
};

// Runs the task on a nested event loop until it completes; its error is rethrown here.
template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// A file or folder of this checkout, and of the build folder the tests were built in.
QString sourcePath(const QString& relative);
QString buildPath(const QString& relative);

// Spins the event loop until `done` answers true or the deadline passes.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(5));
