#pragma once

#include <QByteArray>
#include <amqp.h>

// rabbitmq-c at its barest, for the tests' and the measurements' own publishers and consumers on
// a throw-away broker (account guest, channel 1).
namespace RawAmqp {
// An open connection with channel 1, or null when the broker does not answer.
amqp_connection_state_t open(int port);
// A durable-less, auto-deleted queue of that name.
void declare(amqp_connection_state_t connection, const QByteArray& queue);
// To the queue through the default exchange; false when the connection failed.
bool publish(amqp_connection_state_t connection, const QByteArray& queue, const QByteArray& body);
} // namespace RawAmqp
