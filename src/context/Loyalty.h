/*
 * Declares the loyalty record carried by an order; the members default to empty, zero or false,
 * the same values a null or missing key reads as.
 */
#pragma once

#include "Promotion.h"
#include "Recommendation.h"

class JsonValue;

// The loyalty state of an order: the guest panel's texts, points, promotions and recommendations.
class Loyalty : public JsonSerializableModel {
public:
    QList<Recommendation> recommendations;
    QList<Promotion> promotions;
    QString anonymousGreetingText;
    QString anonymousLoyaltyText;
    QString anonymousQrData;
    QString clientGreetingMessage;
    qint64 clientPointsTotal = 0;
    qint64 clientPointsAvailable = 0;
    // A double, unlike the other point counts, which are whole numbers.
    double orderPointsSpent = 0.0;
    qint64 orderPointsEarned = 0;
    qint64 promotionsApplied = 0;
    bool bonusEarnEnabled = false;
    bool loyaltyEnabled = false;

    static Loyalty read(const JsonValue& object);
    Json toJson() const override;
    QString typeName() const override { return QStringLiteral("Loyalty"); }
};
