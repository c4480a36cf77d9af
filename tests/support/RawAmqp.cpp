#include "RawAmqp.h"

#include <amqp_tcp_socket.h>

namespace RawAmqp {
amqp_connection_state_t open(int port) {
    amqp_connection_state_t connection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(connection);
    if (amqp_socket_open(socket, "127.0.0.1", port) != AMQP_STATUS_OK) {
        amqp_destroy_connection(connection);
        return nullptr;
    }
    amqp_login(connection, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, "guest", "guest");
    amqp_channel_open(connection, 1);
    amqp_get_rpc_reply(connection);
    return connection;
}

void declare(amqp_connection_state_t connection, const QByteArray& queue) {
    amqp_queue_declare(connection, 1, amqp_cstring_bytes(queue.constData()), 0, 0, 0, 1, amqp_empty_table);
    amqp_get_rpc_reply(connection);
}

bool publish(amqp_connection_state_t connection, const QByteArray& queue, const QByteArray& body) {
    const amqp_bytes_t bytes{std::size_t(body.size()), const_cast<char*>(body.constData())};
    return amqp_basic_publish(connection, 1, amqp_empty_bytes, amqp_cstring_bytes(queue.constData()), 0, 0,
                              nullptr, bytes) == AMQP_STATUS_OK;
}
} // namespace RawAmqp
