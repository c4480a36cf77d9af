/*
 * Resolves every fixed UI text by key from three sources in turn: a non-empty override from the
 * registered build configuration, then the registered translation table, then the built-in
 * default. Key names and defaults come from one table indexed by the enum's value, so entries must
 * stay in Key's order. Placeholder filling, capitals, plural forms and the QML map all go through
 * toString.
 */
#include "AppTranslates.h"

#include "Log.h"
#include "Registry.h"
#include "ServiceHalvexBuildConfig.h"
#include "ServiceHalvexDesign.h"
#include "Translate.h"

#include <array>

namespace {
// One table row: the key name that overrides and the QML map use, and its default text.
struct Entry {
    const char* name;
    const char* text;
};

// In the order of AppTranslates::Key.
constexpr std::array<Entry, AppTranslates::keyCount> entries{{
    {"errorUnknown", "Что-то пошло не так"},
    {"errorConnection", "Не удалось подключиться к интернету"},
    {"alertAccept", "Понятно"},
    {"alertRepeat", "Повторить"},
    {"alertError", "Ошибка"},
    {"authErrorTitle", "Не удалось войти в аккаунт"},
    {"buttonCancel", "Отмена"},
    {"dialogConnectTitle", "Подключить\u2028терминал"},
    {"dialogConnectMessage", "Введите код, либо воспользуйтесь\nсканером QR\u2013кода"},
    {"dialogConnectFieldHint", "Код"},
    {"dialogConnectButton", "Принять"},
    {"dialogConnectErrorCode", "Неверный код"},
    {"profileGreeting", "Привет,"},
    {"connectConfirmTitle", "Подключение"},
    {"connectConfirmMessage", "Вы хотите подключить терминал в\u00a0ресторане %s?"},
    {"connectConfirmAccept", "Да, подключить"},
    {"disconnectTitle", "Подключение"},
    {"disconnectMessage", "Вы хотите отключить терминал в ресторане %s"},
    {"disconnectAccept", "Да, отключить"},
    {"connectSuccessTitle", "Вы подключены\nк\u00a0терминалу"},
    {"connectSuccessMessage", "Терминал №%s\u2028в ресторане %s"},
    {"connectSuccessAction", "Отвязать терминал"},
    {"settingsPinTitle", "Введите пинкод"},
    {"settingsPinAction", "Принять"},
    {"settingsPinErrorCode", "Неверный код"},
    {"settingsPinLocked", "Повторите через %s"},
    {"orderTitle", "Заказ"},
    {"orderPromotions", "Акций сработало"},
    {"orderFutureBonuses", "Начислится баллов"},
    {"orderFutureBonusesAnonym", "Вы могли бы накопить"},
    {"orderModifiersTitle", "Добавки"},
    {"orderSummaryName", "Сумма заказа"},
    {"orderSummaryDiscount", "Скидка по акциям"},
    {"orderSummaryPoints", "Спишется баллов"},
    {"orderSummaryTotal", "Итого"},
    {"pluralBonusZero", "Баллов"},
    {"pluralBonusOne", "Балл"},
    {"pluralBonusTwo", "Балла"},
    {"pluralBonusFew", "Балла"},
    {"pluralBonusMany", "Баллов"},
    {"pluralBonusOther", "Баллов"},
    {"recommendationsTitle", "Рекомендуем\nпопробовать"},
    {"dialogPaymentTitle", "Оплата заказа"},
    {"dialogPaymentMessage", "Пожалуйста, оплатите заказ"},
    {"dialogPaymentSuccessTitle", "Заказ оплачен"},
    {"dialogPaymentSuccessMessageAnonym", "Спасибо за заказ!"},
    {"dialogPaymentSuccessMessageClientName", "%s, вам начислено"},
}};

// The override of the build configuration (an entry of the wrong type counts as none).
std::optional<QString> buildConfigText(const QString& name) {
    // With no build configuration registered there is no override, and get is never called.
    if (!di.isRegistered<ServiceHalvexBuildConfig>())
        return std::nullopt;
    return di.get<ServiceHalvexBuildConfig>().getTranslate(name);
}
} // namespace

QString AppTranslates::name(Key key) {
    // key must be one of the enumerators; its value is the index into entries.
    return QString::fromUtf8(entries[std::size_t(key)].name);
}

QString AppTranslates::defaultText(Key key) {
    return QString::fromUtf8(entries[std::size_t(key)].text);
}

std::optional<AppTranslates::Key> AppTranslates::fromName(const QString& name) {
    // A linear scan with an exact, case-sensitive comparison; an unknown name gives nullopt.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (name == QLatin1String(entries[i].name))
            return Key(i);
    }
    return std::nullopt;
}

QString AppTranslates::toString(Key key) {
    const QString keyName = name(key);
    // An empty override counts as none, so it falls through to the translation table.
    if (const QString override = buildConfigText(keyName).value_or(QString()); !override.isEmpty())
        return override;
    // The table is read only when registered, and a key missing from it falls back to the default.
    if (di.isRegistered<Translate>()) {
        if (const auto text = di.get<Translate>().getTranslate(keyName))
            return *text;
    }
    return defaultText(key);
}

QString AppTranslates::toString(Key key, const QStringList& values) {
    QString text = toString(key);
    qsizetype from = 0;
    for (const QString& value : values) {
        // The search resumes after the inserted value. Example: "%s, вам начислено" with values
        // {"%s"} replaces the placeholder at 0, sets from to 2, finds nothing more, and leaves the
        // inserted "%s" as it is.
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        // More values than placeholders: the extra values are ignored.
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    // Removes whitespace left at either end, for instance by an empty value.
    return text.trimmed();
}

QString AppTranslates::toUpperCaseIfDefault(Key key) {
    // Requires the design service to be registered; unlike toString, nothing is checked first.
    return di.get<ServiceHalvexDesign>().toUpperCaseIfDefault(toString(key));
}

QString AppTranslates::pluralBonus(int count) {
    // All six forms are resolved on every call, though only one is returned.
    return plural(count, toString(Key::pluralBonusZero), toString(Key::pluralBonusOne),
                  toString(Key::pluralBonusTwo), toString(Key::pluralBonusFew),
                  toString(Key::pluralBonusMany), toString(Key::pluralBonusOther));
}

QString AppTranslates::plural(int count, const QString& zero, const QString& one, const QString& two,
                              const QString& few, const QString& many, const QString& other) {
    // 0, 1 and 2 are settled before the modular rule, so 2 gives two while 22 gives few.
    if (count == 0)
        return zero;
    if (count == 1)
        return one;
    if (count == 2)
        return two;
    // Examples: 21 gives one; 11 skips one and gives many; 24 gives few; 112 has mod100 12 and
    // gives many; 25 gives many.
    const int mod10 = count % 10;
    const int mod100 = count % 100;
    if (mod10 == 1 && mod100 != 11)
        return one;
    if (mod10 >= 2 && mod10 <= 4 && !(mod100 >= 12 && mod100 <= 14))
        return few;
    if (mod10 == 0 || (mod10 >= 5 && mod10 <= 9) || (mod100 >= 11 && mod100 <= 14))
        return many;
    // Reached for negative counts, whose remainders are negative in C++: -3 gives other.
    return other;
}

QVariantMap AppTranslates::all(bool upperCaseIfDefault) {
    QVariantMap texts;
    // Keys are visited by index; the map is keyed by name, so QML sees them sorted by name.
    for (int i = 0; i < keyCount; ++i)
        texts[name(Key(i))] = upperCaseIfDefault ? toUpperCaseIfDefault(Key(i)) : toString(Key(i));
    return texts;
}
