#pragma once

#include <QString>

// The texts requests show. The translations register their own (translated) instance; until then
// the Russian defaults apply.
struct RequestTexts {
    QString errorConnection = QStringLiteral("Не удалось подключиться к интернету");
    QString errorUnknown = QStringLiteral("Что-то пошло не так");
    QString authErrorTitle = QStringLiteral("Не удалось войти в аккаунт");

    // The registered texts, or the defaults.
    static RequestTexts current();
};
