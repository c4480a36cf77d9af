#pragma once

#include <QString>

// The texts requests show. Start-up registers a factory that resolves them through the
// translations each time a request is built; without one the Russian defaults apply.
struct RequestTexts {
    QString errorConnection = QStringLiteral("Не удалось подключиться к интернету");
    QString errorUnknown = QStringLiteral("Что-то пошло не так");
    QString authErrorTitle = QStringLiteral("Не удалось войти в аккаунт");

    // The texts of the registered factory, or the defaults.
    static RequestTexts current();
};
