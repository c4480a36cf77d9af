#include "LoopbackReceiver.h"

LoopbackReceiver::LoopbackReceiver()
    : m_responder([](const Request&) { return Answer{}; }) {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QString LoopbackReceiver::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackReceiver::read(QTcpSocket* socket) {
    QByteArray& data = m_pending[socket];
    data += socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.path = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (data.size() < headerEnd + 4 + length)
        return;
    request.body = data.mid(headerEnd + 4, length);
    data.remove(0, headerEnd + 4 + length);
    m_requests.push_back(request);
    if (const auto reply = m_responder(request))
        answer(socket, *reply);
    else
        m_held.push_back(socket);
}

void LoopbackReceiver::answerHeld(Answer reply) {
    for (const auto& socket : std::exchange(m_held, {})) {
        if (socket)
            answer(socket, reply);
    }
}

void LoopbackReceiver::answer(QTcpSocket* socket, const Answer& answer) {
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    text += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n" + answer.body;
    socket->write(text);
    socket->disconnectFromHost();
}
