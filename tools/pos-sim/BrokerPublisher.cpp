/*
 * Publishes JSON messages to broker queues over one AMQP connection on channel 1, opened only when
 * first needed, with publisher confirms switched on so each publish waits for the broker's answer.
 * declareQueue and publish both run through withConnection, which opens the connection if needed
 * and runs the step. On any Error it closes the connection and tries once more on a fresh one.
 * open does the socket, login, channel and confirm-mode setup in that order, and close tears it
 * down with a short timeout. m_connection holds the library's connection state as an opaque
 * pointer and is null whenever no connection is open.
 */
#include "BrokerPublisher.h"

#include "AmqpReply.h"

#include <amqp.h>
#include <amqp_tcp_socket.h>

namespace {
constexpr amqp_channel_t channel = 1;

amqp_connection_state_t state(void* connection) {
    return static_cast<amqp_connection_state_t>(connection);
}

amqp_bytes_t bytes(const QByteArray& data) {
    return amqp_bytes_t{std::size_t(data.size()), const_cast<char*>(data.constData())};
}

} // namespace

BrokerPublisher::BrokerPublisher(Settings settings)
    : m_settings(std::move(settings)) {}

BrokerPublisher::~BrokerPublisher() {
    close();
}

// Reads the reply of the last synchronous call on the connection: an empty description means
// success, and anything else becomes an Error prefixed by `what`.
void BrokerPublisher::check(const char* what) {
    const QString failure = AmqpReply::describe(amqp_get_rpc_reply(state(m_connection)));
    if (!failure.isEmpty())
        throw Error(std::string(what) + ": " + failure.toStdString());
}

void BrokerPublisher::open() {
    if (m_connection)
        return;
    amqp_connection_state_t connection = amqp_new_connection();
    m_connection = connection;
    amqp_socket_t* socket = amqp_tcp_socket_new(connection);
    timeval timeout{3, 0};
    const QByteArray host = m_settings.host.toUtf8();
    const int status = amqp_socket_open_noblock(socket, host.constData(), m_settings.port, &timeout);
    if (status != AMQP_STATUS_OK) {
        close();
        throw Error(std::string("broker unreachable: ") + amqp_error_string2(status));
    }
    // The same 3-second limit then bounds every synchronous reply, so a silent broker gives an
    // Error rather than a hang.
    amqp_set_rpc_timeout(connection, &timeout);
    const QByteArray vhost = m_settings.vhost.toUtf8();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    // Channel limit 0 and heartbeat 0 leave the channel count to the broker and turn heartbeats
    // off; frames are capped at 131072 bytes.
    const amqp_rpc_reply_t login = amqp_login(connection, vhost.constData(), 0, 131072, 0,
                                              AMQP_SASL_METHOD_PLAIN, user.constData(), password.constData());
    if (login.reply_type != AMQP_RESPONSE_NORMAL) {
        const QString failure = AmqpReply::describe(login);
        close();
        throw Error("broker login: " + failure.toStdString());
    }
    // A failure here or in confirm mode throws with m_connection still set; the catch in
    // withConnection is what closes it.
    amqp_channel_open(connection, channel);
    check("channel");
    // Confirm mode makes the broker answer every publish with an ack or a nack, which awaitConfirm
    // waits for.
    amqp_confirm_select(connection, channel);
    check("confirm mode");
}

void BrokerPublisher::close() {
    if (!m_connection)
        return;
    amqp_connection_state_t connection = state(m_connection);
    // A 0.3-second limit, so closing a connection that is already dead does not wait the full 3
    // seconds.
    timeval quick{0, 300000};
    amqp_set_rpc_timeout(connection, &quick);
    amqp_connection_close(connection, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(connection);
    m_connection = nullptr;
}

// One attempt on the open connection; a failure drops it and the second attempt opens a new one.
template <typename Operation>
void BrokerPublisher::withConnection(Operation operation) {
    // Example: the broker restarted, so attempt 1 fails inside the operation; close drops the dead
    // connection and attempt 2 connects anew. A second failure is rethrown to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            open();
            operation();
            return;
        } catch (const Error&) {
            close();
            if (attempt == 2)
                throw;
        }
    }
}

void BrokerPublisher::declareQueue(const QString& queue) {
    withConnection([&] {
        const QByteArray name = queue.toUtf8();
        // not passive, durable, not exclusive, auto-delete
        amqp_queue_declare(state(m_connection), channel, bytes(name), 0, 1, 0, 1, amqp_empty_table);
        check("queue declare");
    });
}

void BrokerPublisher::publish(const QString& queue, const QByteArray& body) {
    withConnection([&] {
        const QByteArray key = queue.toUtf8();
        // Content type JSON and delivery mode 2, which is persistent, so a message in a durable
        // queue survives a broker restart.
        amqp_basic_properties_t properties{};
        properties._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG;
        properties.content_type = amqp_cstring_bytes("application/json");
        properties.delivery_mode = 2;
        // The empty exchange is the default one, which routes by queue name, so the routing key is
        // the queue itself; mandatory and immediate are both off.
        const int status = amqp_basic_publish(state(m_connection), channel, amqp_empty_bytes, bytes(key), 0,
                                              0, &properties, bytes(body));
        if (status != AMQP_STATUS_OK)
            throw Error(std::string("publish: ") + amqp_error_string2(status));
        awaitConfirm();
    });
}

// The broker's acknowledgement of the last message; anything else means the connection is unusable.
void BrokerPublisher::awaitConfirm() {
    // publish calls this right after each send and returns only on an ack, so no second message is
    // sent before the first is confirmed.
    amqp_connection_state_t connection = state(m_connection);
    amqp_frame_t frame;
    timeval timeout{3, 0};
    for (;;) {
        // Frees the memory of frames read on earlier turns before reading another.
        amqp_maybe_release_buffers(connection);
        const int status = amqp_simple_wait_frame_noblock(connection, &frame, &timeout);
        if (status != AMQP_STATUS_OK)
            throw Error(std::string("publish confirm: ") + amqp_error_string2(status));
        // Only method frames can carry the broker's answer; any other frame is skipped.
        if (frame.frame_type != AMQP_FRAME_METHOD)
            continue;
        switch (frame.payload.method.id) {
        case AMQP_BASIC_ACK_METHOD:
            return;
        case AMQP_BASIC_NACK_METHOD:
            throw Error("the broker refused the message");
        case AMQP_CHANNEL_CLOSE_METHOD:
        case AMQP_CONNECTION_CLOSE_METHOD:
            throw Error("the broker closed the connection");
        default:
            continue;
        }
    }
}
