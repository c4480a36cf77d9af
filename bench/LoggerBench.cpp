// Logging throughput through the ring and the bounded file, and the bounds after a long run.
#include "BenchEnvironment.h"
#include "FileSource.h"
#include "LimitedConsoleOutput.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "LoggerSetup.h"
#include "Registry.h"

#include <benchmark/benchmark.h>

namespace {
// One iteration writes 100000 lines, flushing the file output, then checks the bounds: at most
// 1001 ring entries and at most 500 file rows, read back from the log file.
void BM_LogThroughRingAndFile(benchmark::State& state) {
    LoggerSetup::Options logging = BenchEnvironment::quietLogging();
    // File output is on so the bounded file is written; the console stays off from quietLogging.
    logging.saveToFile = true;
    const BenchEnvironment environment(logging);
    const QString message =
        QStringLiteral("terminalId[3f2a9c4e-1b7d-4e8a-9c3f-2a1b7d4e8a9c] context applied, items[12]");
    std::int64_t lines = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            logI(message);
        // Flushing inside the timed loop charges the file writes to the measured rate.
        di.get<LimitedFileOutput>().flush();
        lines += state.range(0);
    }
    // kIsRate divides the line count by the elapsed time, giving lines per second.
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.counters["ring_entries"] = double(di.get<LimitedConsoleOutput>().size());
    state.counters["file_rows"] = double(FileSource(LoggerSetup::logFilePath()).readLines().size());
    if (di.get<LimitedConsoleOutput>().size() > 1001 ||
        FileSource(LoggerSetup::logFilePath()).readLines().size() > 500)
        state.SkipWithError("log bounds exceeded");
}
BENCHMARK(BM_LogThroughRingAndFile)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
