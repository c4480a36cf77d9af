/*
 * Runs a loopback HTTP/1.1 server for tests that records each request and answers it from a
 * replaceable script. Incoming bytes are buffered per socket until a full header block and its
 * Content-Length body have arrived. Each complete request is parsed, appended to the record and
 * passed to the script. The reply is then written after its delay through a timer, unless it is
 * silent. A socket's buffer is dropped and the socket deleted when it disconnects.
 */
#include "ScriptedServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// Header names are compared case-insensitively; the first match wins, and an absent header gives
// an empty array.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ScriptedServer::ScriptedServer() {
    // Without a port argument, listen() picks any free port, which url() reports later.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection per signal, since one signal can stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Parenting ties the socket's lifetime to the server when the client never
            // disconnects.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl ScriptedServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

// Returns copies in arrival order; the record itself is left unchanged.
std::vector<RecordedRequest> ScriptedServer::requestsTo(const QByteArray& prefix) const {
    std::vector<RecordedRequest> matching;
    for (const auto& request : m_requests) {
        if (request.target.startsWith(prefix))
            matching.push_back(request);
    }
    return matching;
}

// Loops so that several requests arriving in one read are all handled. Example: with the blank
// line at offset 100 and a Content-Length of 20, 124 bytes are needed; with fewer, it returns and
// waits for more data. A missing Content-Length reads as 0, giving an empty body.
void ScriptedServer::onReadable(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (true) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            request.headers.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        length = request.header("Content-Length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Consumes exactly one request, so any bytes of the next request stay at the front of the
        // buffer.
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.push_back(request);
        // With no script set, every request gets a 404 with an empty JSON object.
        const ScriptedReply reply = m_script ? m_script(request) : ScriptedReply::json(404, "{}");
        // A silent reply is still recorded but never answered, which lets the client's receive
        // limit run out.
        if (reply.silent)
            continue;
        // The QPointer becomes null if the socket is deleted on disconnect before the delay ends,
        // so no write targets a freed socket.
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(reply.delay, this, [this, target, reply] {
            if (target)
                answer(target, reply);
        });
    }
}

void ScriptedServer::answer(QTcpSocket* socket, const ScriptedReply& reply) {
    // Content-Length is always derived from the body, and the connection stays open after the
    // answer.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head + reply.body);
}
