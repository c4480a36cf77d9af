#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>

// A small HTTP/1.1 receiver on loopback that records every request exactly as it arrived and
// answers as the test says: with a status and a body, or never.
class LoopbackReceiver : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };
    struct Answer {
        int status = 204;
        QByteArray body;
    };
    // Absent: the request is held unanswered until answerHeld().
    using Responder = std::function<std::optional<Answer>(const Request&)>;

    LoopbackReceiver();

    QString baseUrl() const;
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void answerHeld(Answer answer);

    const QList<Request>& requests() const { return m_requests; }
    qsizetype connections() const { return m_connections; }

private:
    void read(QTcpSocket* socket);
    static void answer(QTcpSocket* socket, const Answer& answer);

    Responder m_responder;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    QMap<QTcpSocket*, QByteArray> m_pending;
    qsizetype m_connections = 0;
    // Last, so that it goes first: its sockets still report their disconnection to the members above.
    QTcpServer m_server;
};
