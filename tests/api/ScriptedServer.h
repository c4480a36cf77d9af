#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QTcpSocket;

// A request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query exactly as sent
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// What the server answers; `silent` never answers at all.
struct ScriptedReply {
    int status = 200;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    bool silent = false;

    static ScriptedReply json(int status, const QByteArray& body) {
        return {status, body, {{"Content-Type", "application/json"}}, {}, false};
    }
    static ScriptedReply text(int status, const QByteArray& body) { return {status, body, {}, {}, false}; }
    static ScriptedReply silence() { return {0, {}, {}, {}, true}; }
};

// A small HTTP/1.1 server on loopback that records every request and answers from a script.
class ScriptedServer : public QObject {
public:
    using Script = std::function<ScriptedReply(const RecordedRequest&)>;

    ScriptedServer();
    void setScript(Script script) { m_script = std::move(script); }
    QUrl url() const;
    const std::vector<RecordedRequest>& requests() const { return m_requests; }
    // Requests whose target starts with `prefix`.
    std::vector<RecordedRequest> requestsTo(const QByteArray& prefix) const;

private:
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const ScriptedReply& reply);

    QTcpServer m_server;
    Script m_script;
    std::vector<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
