/*
 * Wraps a thrown exception and fixes its text and readable type name once, at construction.
 */
#include "Failure.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {
QString demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // When demangling fails, the raw type_info name is used instead.
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
}
} // namespace

Failure::Failure(std::exception_ptr error, QString stackTrace)
    : m_error(error)
    , m_stackTrace(std::move(stackTrace)) {
    // A null pointer becomes a TextError, so pointer(), rethrow() and as() always have an
    // exception to work on.
    if (!m_error)
        m_error = std::make_exception_ptr(TextError(QStringLiteral("unknown error")));
    try {
        std::rethrow_exception(m_error);
    } catch (const std::exception& exception) {
        m_text = QString::fromUtf8(exception.what());
        m_typeName = demangled(typeid(exception));
    } catch (...) {
        m_text = QStringLiteral("unknown error");
        m_typeName = QStringLiteral("unknown");
    }
}

Failure Failure::fromText(const QString& text) {
    return Failure(std::make_exception_ptr(TextError(text)));
}
