/*
 * Maps an AMQP RPC reply to text by its kind: empty for a normal reply, the library's error string
 * for a library failure, and the broker's code and reply text when it closes the channel or
 * connection.
 */
#include "AmqpReply.h"

QString AmqpReply::describe(const amqp_rpc_reply_t& reply) {
    switch (reply.reply_type) {
    case AMQP_RESPONSE_NORMAL:
        return QString();
    case AMQP_RESPONSE_NONE:
        return QStringLiteral("missing reply from the broker");
    case AMQP_RESPONSE_LIBRARY_EXCEPTION:
        return QString::fromUtf8(amqp_error_string2(reply.library_error));
    case AMQP_RESPONSE_SERVER_EXCEPTION:
        if (reply.reply.id == AMQP_CONNECTION_CLOSE_METHOD) {
            // The cast matches the decoded method only because the method id was checked just
            // before.
            const auto* close = static_cast<amqp_connection_close_t*>(reply.reply.decoded);
            return QStringLiteral("connection closed by the broker: %1 %2")
                .arg(close->reply_code)
                .arg(text(close->reply_text));
        }
        if (reply.reply.id == AMQP_CHANNEL_CLOSE_METHOD) {
            const auto* close = static_cast<amqp_channel_close_t*>(reply.reply.decoded);
            return QStringLiteral("channel closed by the broker: %1 %2")
                .arg(close->reply_code)
                .arg(text(close->reply_text));
        }
        // Any other broker method is named by its id in base 16.
        return QStringLiteral("broker error, method %1").arg(reply.reply.id, 0, 16);
    }
    // Reached only for a reply type outside the four handled above.
    return QStringLiteral("unknown reply");
}

QString AmqpReply::text(const amqp_bytes_t& value) {
    // The bytes carry no terminator, so the length comes from len.
    return QString::fromUtf8(static_cast<const char*>(value.bytes), qsizetype(value.len));
}
