#pragma once

#include <QString>
#include <amqp.h>

// A reply of the AMQP client library in words, empty for a normal reply; the screen's listener and
// the simulator's publisher say it the same way.
namespace AmqpReply {
QString describe(const amqp_rpc_reply_t& reply);
// A text field of a frame (reply texts, queue names).
QString text(const amqp_bytes_t& value);
} // namespace AmqpReply
