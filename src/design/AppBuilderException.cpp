/*
 * Builds the exception's what() text once, at construction, by framing the message and the error
 * between double rows of exclamation marks; toString returns that stored text.
 */
#include "AppBuilderException.h"

namespace {
QString describe(const QString& message, const QString& error) {
    const QString rule = QString(62, QLatin1Char('!')) + QLatin1Char('\n');
    return QStringLiteral("[HALVEX SDK]\n") + rule + rule + message + QStringLiteral("\nException:\n") +
           error + QLatin1Char('\n') + rule + rule;
}
} // namespace

// The base is built from the parameters before they are moved into the members, so describe still
// sees their contents.
AppBuilderException::AppBuilderException(QString message, QString error, QString stackTrace)
    : std::runtime_error(describe(message, error).toStdString())
    , m_message(std::move(message))
    , m_error(std::move(error))
    , m_stackTrace(std::move(stackTrace)) {}

QString AppBuilderException::toString() const {
    return QString::fromStdString(what());
}
