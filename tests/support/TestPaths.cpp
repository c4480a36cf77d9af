// The one test source that knows where the checkout and its build folder are (compiled with both as
// definitions), so that every other test source compiles the same in any checkout.
#include "TestEnvironment.h"

QString sourcePath(const QString& relative) {
    return QStringLiteral(GS_SOURCE_DIR "/") + relative;
}

QString buildPath(const QString& relative) {
    return QStringLiteral(GS_BINARY_DIR "/") + relative;
}
