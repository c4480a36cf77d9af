/*
 * Exposes each UI text to QML as a read-only property whose getter looks the key up through text()
 * on every read, so no text is stored in the object. The one flag given to the constructor
 * decides, for every property alike, whether the key goes to AppTranslates::toUpperCaseIfDefault
 * or to AppTranslates::toString. All properties share the single changed signal, so one emission
 * makes QML re-evaluate every binding to any of them at once.
 */
#pragma once

#include "AppTranslates.h"

#include <QObject>
#include <QString>

// The UI texts by translation key as QML reads them (`Design.texts.orderTitle`), read at each use: as
// written, or, for titles, in capitals unless the design says otherwise.
class DesignTexts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString errorUnknown READ errorUnknown NOTIFY changed)
    Q_PROPERTY(QString errorConnection READ errorConnection NOTIFY changed)
    Q_PROPERTY(QString alertAccept READ alertAccept NOTIFY changed)
    Q_PROPERTY(QString alertRepeat READ alertRepeat NOTIFY changed)
    Q_PROPERTY(QString alertError READ alertError NOTIFY changed)
    Q_PROPERTY(QString authErrorTitle READ authErrorTitle NOTIFY changed)
    Q_PROPERTY(QString buttonCancel READ buttonCancel NOTIFY changed)
    Q_PROPERTY(QString dialogConnectTitle READ dialogConnectTitle NOTIFY changed)
    Q_PROPERTY(QString dialogConnectMessage READ dialogConnectMessage NOTIFY changed)
    Q_PROPERTY(QString dialogConnectFieldHint READ dialogConnectFieldHint NOTIFY changed)
    Q_PROPERTY(QString dialogConnectButton READ dialogConnectButton NOTIFY changed)
    Q_PROPERTY(QString dialogConnectErrorCode READ dialogConnectErrorCode NOTIFY changed)
    Q_PROPERTY(QString profileGreeting READ profileGreeting NOTIFY changed)
    Q_PROPERTY(QString connectConfirmTitle READ connectConfirmTitle NOTIFY changed)
    Q_PROPERTY(QString connectConfirmMessage READ connectConfirmMessage NOTIFY changed)
    Q_PROPERTY(QString connectConfirmAccept READ connectConfirmAccept NOTIFY changed)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle NOTIFY changed)
    Q_PROPERTY(QString disconnectMessage READ disconnectMessage NOTIFY changed)
    Q_PROPERTY(QString disconnectAccept READ disconnectAccept NOTIFY changed)
    Q_PROPERTY(QString connectSuccessTitle READ connectSuccessTitle NOTIFY changed)
    Q_PROPERTY(QString connectSuccessMessage READ connectSuccessMessage NOTIFY changed)
    Q_PROPERTY(QString connectSuccessAction READ connectSuccessAction NOTIFY changed)
    Q_PROPERTY(QString settingsPinTitle READ settingsPinTitle NOTIFY changed)
    Q_PROPERTY(QString settingsPinAction READ settingsPinAction NOTIFY changed)
    Q_PROPERTY(QString settingsPinErrorCode READ settingsPinErrorCode NOTIFY changed)
    Q_PROPERTY(QString orderTitle READ orderTitle NOTIFY changed)
    Q_PROPERTY(QString orderPromotions READ orderPromotions NOTIFY changed)
    Q_PROPERTY(QString orderFutureBonuses READ orderFutureBonuses NOTIFY changed)
    Q_PROPERTY(QString orderFutureBonusesAnonym READ orderFutureBonusesAnonym NOTIFY changed)
    Q_PROPERTY(QString orderModifiersTitle READ orderModifiersTitle NOTIFY changed)
    Q_PROPERTY(QString orderSummaryName READ orderSummaryName NOTIFY changed)
    Q_PROPERTY(QString orderSummaryDiscount READ orderSummaryDiscount NOTIFY changed)
    Q_PROPERTY(QString orderSummaryPoints READ orderSummaryPoints NOTIFY changed)
    Q_PROPERTY(QString orderSummaryTotal READ orderSummaryTotal NOTIFY changed)
    Q_PROPERTY(QString pluralBonusZero READ pluralBonusZero NOTIFY changed)
    Q_PROPERTY(QString pluralBonusOne READ pluralBonusOne NOTIFY changed)
    Q_PROPERTY(QString pluralBonusTwo READ pluralBonusTwo NOTIFY changed)
    Q_PROPERTY(QString pluralBonusFew READ pluralBonusFew NOTIFY changed)
    Q_PROPERTY(QString pluralBonusMany READ pluralBonusMany NOTIFY changed)
    Q_PROPERTY(QString pluralBonusOther READ pluralBonusOther NOTIFY changed)
    Q_PROPERTY(QString recommendationsTitle READ recommendationsTitle NOTIFY changed)
    Q_PROPERTY(QString dialogPaymentTitle READ dialogPaymentTitle NOTIFY changed)
    Q_PROPERTY(QString dialogPaymentMessage READ dialogPaymentMessage NOTIFY changed)
    Q_PROPERTY(QString dialogPaymentSuccessTitle READ dialogPaymentSuccessTitle NOTIFY changed)
    Q_PROPERTY(
        QString dialogPaymentSuccessMessageAnonym READ dialogPaymentSuccessMessageAnonym NOTIFY changed)
    Q_PROPERTY(QString dialogPaymentSuccessMessageClientName READ dialogPaymentSuccessMessageClientName NOTIFY
                   changed)

public:
    // `titles` is kept for the whole life of the object, since nothing shown assigns m_titles
    // again; two instances are needed to offer both forms of the same key at once. With a parent,
    // Qt deletes this object together with it.
    explicit DesignTexts(bool titles, QObject* parent = nullptr)
        : QObject(parent)
        , m_titles(titles) {}

    // Public so C++ code can resolve any key, including ones with no property below; every getter
    // routes through it, so a change here alters every text QML shows.
    QString text(AppTranslates::Key key) const;

    // Each getter has the same one-line form, passing the key named like the property; adding a
    // text needs a Q_PROPERTY line, a getter of this form and a matching AppTranslates::Key entry,
    // otherwise the property is missing in QML or the code does not compile.
    QString errorUnknown() const { return text(AppTranslates::Key::errorUnknown); }
    QString errorConnection() const { return text(AppTranslates::Key::errorConnection); }
    QString alertAccept() const { return text(AppTranslates::Key::alertAccept); }
    QString alertRepeat() const { return text(AppTranslates::Key::alertRepeat); }
    QString alertError() const { return text(AppTranslates::Key::alertError); }
    QString authErrorTitle() const { return text(AppTranslates::Key::authErrorTitle); }
    QString buttonCancel() const { return text(AppTranslates::Key::buttonCancel); }
    QString dialogConnectTitle() const { return text(AppTranslates::Key::dialogConnectTitle); }
    QString dialogConnectMessage() const { return text(AppTranslates::Key::dialogConnectMessage); }
    QString dialogConnectFieldHint() const { return text(AppTranslates::Key::dialogConnectFieldHint); }
    QString dialogConnectButton() const { return text(AppTranslates::Key::dialogConnectButton); }
    QString dialogConnectErrorCode() const { return text(AppTranslates::Key::dialogConnectErrorCode); }
    QString profileGreeting() const { return text(AppTranslates::Key::profileGreeting); }
    QString connectConfirmTitle() const { return text(AppTranslates::Key::connectConfirmTitle); }
    QString connectConfirmMessage() const { return text(AppTranslates::Key::connectConfirmMessage); }
    QString connectConfirmAccept() const { return text(AppTranslates::Key::connectConfirmAccept); }
    QString disconnectTitle() const { return text(AppTranslates::Key::disconnectTitle); }
    QString disconnectMessage() const { return text(AppTranslates::Key::disconnectMessage); }
    QString disconnectAccept() const { return text(AppTranslates::Key::disconnectAccept); }
    QString connectSuccessTitle() const { return text(AppTranslates::Key::connectSuccessTitle); }
    QString connectSuccessMessage() const { return text(AppTranslates::Key::connectSuccessMessage); }
    QString connectSuccessAction() const { return text(AppTranslates::Key::connectSuccessAction); }
    QString settingsPinTitle() const { return text(AppTranslates::Key::settingsPinTitle); }
    QString settingsPinAction() const { return text(AppTranslates::Key::settingsPinAction); }
    QString settingsPinErrorCode() const { return text(AppTranslates::Key::settingsPinErrorCode); }
    QString orderTitle() const { return text(AppTranslates::Key::orderTitle); }
    QString orderPromotions() const { return text(AppTranslates::Key::orderPromotions); }
    QString orderFutureBonuses() const { return text(AppTranslates::Key::orderFutureBonuses); }
    QString orderFutureBonusesAnonym() const { return text(AppTranslates::Key::orderFutureBonusesAnonym); }
    QString orderModifiersTitle() const { return text(AppTranslates::Key::orderModifiersTitle); }
    QString orderSummaryName() const { return text(AppTranslates::Key::orderSummaryName); }
    QString orderSummaryDiscount() const { return text(AppTranslates::Key::orderSummaryDiscount); }
    QString orderSummaryPoints() const { return text(AppTranslates::Key::orderSummaryPoints); }
    QString orderSummaryTotal() const { return text(AppTranslates::Key::orderSummaryTotal); }
    // The six plural categories are exposed as separate properties; nothing in this class picks
    // one by a count, that is left to the reader of the property.
    QString pluralBonusZero() const { return text(AppTranslates::Key::pluralBonusZero); }
    QString pluralBonusOne() const { return text(AppTranslates::Key::pluralBonusOne); }
    QString pluralBonusTwo() const { return text(AppTranslates::Key::pluralBonusTwo); }
    QString pluralBonusFew() const { return text(AppTranslates::Key::pluralBonusFew); }
    QString pluralBonusMany() const { return text(AppTranslates::Key::pluralBonusMany); }
    QString pluralBonusOther() const { return text(AppTranslates::Key::pluralBonusOther); }
    QString recommendationsTitle() const { return text(AppTranslates::Key::recommendationsTitle); }
    QString dialogPaymentTitle() const { return text(AppTranslates::Key::dialogPaymentTitle); }
    QString dialogPaymentMessage() const { return text(AppTranslates::Key::dialogPaymentMessage); }
    QString dialogPaymentSuccessTitle() const { return text(AppTranslates::Key::dialogPaymentSuccessTitle); }
    // Split over lines only because of its length; it works exactly like the one-line getters
    // above.
    QString dialogPaymentSuccessMessageAnonym() const {
        return text(AppTranslates::Key::dialogPaymentSuccessMessageAnonym);
    }
    QString dialogPaymentSuccessMessageClientName() const {
        return text(AppTranslates::Key::dialogPaymentSuccessMessageClientName);
    }

Q_SIGNALS:
    // The only notification for every property: since the getters compute their result on each
    // read, emitting it is what makes QML pick up texts after the translations change; without an
    // emission, bindings keep the text they last read.
    void changed();

private:
    // True selects AppTranslates::toUpperCaseIfDefault in text(), false AppTranslates::toString.
    bool m_titles;
};
