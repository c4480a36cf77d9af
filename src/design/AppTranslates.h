#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Every fixed text the guest sees, by translation key, with its Russian default. The build
// configuration's "texts_model" can replace any of them.
class AppTranslates {
public:
    enum class Key {
        errorUnknown,
        errorConnection,
        alertAccept,
        alertRepeat,
        alertError,
        authErrorTitle,
        buttonCancel,
        dialogConnectTitle,
        dialogConnectMessage,
        dialogConnectFieldHint,
        dialogConnectButton,
        dialogConnectErrorCode,
        profileGreeting,
        connectConfirmTitle,
        connectConfirmMessage,
        connectConfirmAccept,
        disconnectTitle,
        disconnectMessage,
        disconnectAccept,
        connectSuccessTitle,
        connectSuccessMessage,
        connectSuccessAction,
        settingsPinTitle,
        settingsPinAction,
        settingsPinErrorCode,
        settingsPinLocked,
        orderTitle,
        orderPromotions,
        orderFutureBonuses,
        orderFutureBonusesAnonym,
        orderModifiersTitle,
        orderSummaryName,
        orderSummaryDiscount,
        orderSummaryPoints,
        orderSummaryTotal,
        pluralBonusZero,
        pluralBonusOne,
        pluralBonusTwo,
        pluralBonusFew,
        pluralBonusMany,
        pluralBonusOther,
        recommendationsTitle,
        dialogPaymentTitle,
        dialogPaymentMessage,
        dialogPaymentSuccessTitle,
        dialogPaymentSuccessMessageAnonym,
        dialogPaymentSuccessMessageClientName,
    };
    static constexpr int keyCount = int(Key::dialogPaymentSuccessMessageClientName) + 1;

    static QString name(Key key);
    static QString defaultText(Key key);
    static std::optional<Key> fromName(const QString& name);

    // The text to show: the build configuration's override when not empty, else the translation
    // table's text, else the default. "%s" placeholders are left for the caller.
    static QString toString(Key key);
    // The text with its "%s" placeholders replaced in turn by `values` (a value is never searched
    // again), then trimmed. Placeholders beyond the values stay.
    static QString toString(Key key, const QStringList& values);
    // The same in capitals unless the design's "caps" reads as false.
    static QString toUpperCaseIfDefault(Key key);
    // The word for `count` loyalty points.
    static QString pluralBonus(int count);
    // 0, 1 and 2 pick `zero`, `one` and `two`; other counts follow the Russian plural rule.
    static QString plural(int count, const QString& zero, const QString& one, const QString& two,
                          const QString& few, const QString& many, const QString& other);
    // Every text by key name, for QML.
    static QVariantMap all(bool upperCaseIfDefault);
};
