#pragma once

#include "LinkTest.h"
#include "RabbitMQConfig.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The link against the test broker: the screen paired with the till "pos-1" and its queue
// declared; the back end answers registration with the broker's account and every task request
// with a finished task.
class RabbitTest : public LinkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    RabbitMQConfig brokerAccount(const QString& password = QStringLiteral("guest")) const;
    ScriptedReply backEnd(const RecordedRequest& request);
    // A "create_task" message for this screen; no "created_at" when it is empty.
    QByteArray taskMessage(const QString& method, const QString& id, const Json& payload,
                           const QString& createdAt = QString()) const;
    // A context of the till given, showing that POS screen.
    QByteArray contextMessage(const QString& screen, const QString& createdAt = QString(),
                              const QString& till = QStringLiteral("pos-1")) const;
    // True once the current context shows that screen.
    bool shows(const QString& screen) const;
    int ourConnections() const;

    std::shared_ptr<LinkTimings> timings;
    QString queue;
};
