/*
 * Tests the JSON wire models through JsonReader: strict type checks on decode, re-encoding in the
 * wire's key order, leaving out absent optional parts, and copyWith replacing only the fields it
 * is given.
 */
#include "AuthData.h"
#include "ConnectResponse.h"
#include "TaskData.h"
#include "TaskResponse.h"

#include <gtest/gtest.h>

namespace {
template <typename T>
T decode(const std::string& text) {
    const Json json = JsonReader::parse(text);
    return T::fromJson(JsonReader(json));
}

// The port is sent as a string and the timeout as 15.0; both details matter to the test below.
const std::string connectAnswer =
    R"({"id":"c-1","number":7,"rabbit_mq_config":{"user":"u","password":"broker-secret","vhost":"/","host":"mq","port":"5672"},)"
    R"("config":{"data":{"session_timeout_minutes":15.0,"settings_pin":"4321"}},"attributes":[{"key":"k","value":1}],"tasks":[]})";
} // namespace

// The 15.0 decodes to 15 and re-encodes as 15. Attributes are kept as raw JSON. An empty config
// decodes with no data and encodes back as an empty object.
TEST(WireModels, ConnectAnswerDecodesStrictlyAndReencodesInKeyOrder) {
    const auto response = decode<ConnectResponse>(connectAnswer);
    EXPECT_EQ(response.config.data->sessionTimeoutMinutes, 15);
    EXPECT_EQ(response.config.data->settingsPin, "4321");
    EXPECT_EQ(response.rabbitMqConfig.port, "5672");
    EXPECT_EQ(response.attributes, JsonReader::parse(std::string(R"([{"key":"k","value":1}])")));
    EXPECT_EQ(
        JsonReader::dump(response.toJson()),
        R"({"id":"c-1","number":7,"rabbit_mq_config":{"user":"u","password":"broker-secret","vhost":"/","host":"mq","port":"5672"},)"
        R"("config":{"data":{"session_timeout_minutes":15,"settings_pin":"4321"}},"attributes":[{"key":"k","value":1}],"tasks":[]})");

    const auto empty = decode<ConnectResponse>(
        R"({"id":"c","number":1,"rabbit_mq_config":{"user":"u","password":"p","vhost":"v","host":"h","port":"1"},"config":{},"attributes":[],"tasks":[]})");
    EXPECT_FALSE(empty.config.data.has_value());
    EXPECT_EQ(empty.toJson()["config"], Json::object());

    std::string numericPort = connectAnswer;
    // Swaps the quoted port, 6 characters with its quotes, for a bare number, which strict
    // decoding rejects.
    numericPort.replace(numericPort.find(R"("5672")"), 6, "5672");
    EXPECT_THROW(decode<ConnectResponse>(numericPort), JsonDecodeError);
}

TEST(WireModels, CopyWithReplacesOnlyTheGivenFields) {
    const auto response = decode<ConnectResponse>(connectAnswer);
    TerminalConfigData data;
    data.settingsPin = QStringLiteral("0000");
    // The whole config is replaced by one whose data holds only the pin, so the timeout becomes
    // absent instead of being merged in.
    const ConnectResponse updated = response.copyWith({.config = response.config.copyWith({.data = data})});
    EXPECT_EQ(updated.config.data->settingsPin, "0000");
    EXPECT_FALSE(updated.config.data->sessionTimeoutMinutes.has_value());
    EXPECT_EQ(updated.rabbitMqConfig, response.rabbitMqConfig);
    EXPECT_EQ(updated.id, response.id);
    EXPECT_EQ(response.config.data->settingsPin, "4321"); // the original stays as it was
    // Passing an explicitly empty optional clears data, which shows that an empty optional is
    // distinct from leaving the field out.
    EXPECT_FALSE(response.config.copyWith({.data = std::optional<TerminalConfigData>()}).data.has_value());
}

// A null payload and a missing result both decode as absent and are left out on encode. A task
// with both present round-trips byte for byte. A body missing required fields throws.
TEST(WireModels, TaskAnswerKeepsRawPartsAndLeavesAbsentOnesOut) {
    const auto task = decode<TaskResponse>(
        R"({"id":"t","terminal_id":"pos","component_key":"plugin","relative_expiration":60,"method":"m","payload":null,)"
        R"("status":0,"updated_at":"2024-01-01T00:00:00Z","created_at":"2024-01-01T00:00:00Z"})");
    EXPECT_FALSE(task.payload.has_value());
    EXPECT_FALSE(task.result.has_value());
    const Json encoded = task.toJson();
    EXPECT_FALSE(encoded.contains("payload"));
    EXPECT_FALSE(encoded.contains("result"));

    const auto done = decode<TaskResponse>(
        R"({"id":"t","terminal_id":"pos","component_key":"plugin","relative_expiration":60,"method":"m","payload":{"a":1},)"
        R"("status":2,"result":"failed","updated_at":"u","created_at":"c"})");
    EXPECT_EQ(done.result, Json("failed"));
    EXPECT_EQ(
        JsonReader::dump(done.toJson()),
        R"({"id":"t","terminal_id":"pos","component_key":"plugin","relative_expiration":60,"method":"m","payload":{"a":1},)"
        R"("status":2,"result":"failed","updated_at":"u","created_at":"c"})");
    EXPECT_THROW(decode<TaskResponse>(R"({"id":"t","status":1})"), JsonDecodeError);
}

// The token set round-trips the hyphenated "not-before-policy" key in its place and rejects a body
// with only an access token. The ping task's encoding is fixed, with empty identity fields.
TEST(WireModels, TokenSetKeepsTheHyphenatedKeyAndPingTaskIsFixed) {
    const std::string answer =
        R"({"access_token":"a","expires_in":300,"refresh_expires_in":1800,"refresh_token":"r","token_type":"Bearer",)"
        R"("not-before-policy":0,"session_state":"s","scope":"email"})";
    EXPECT_EQ(JsonReader::dump(decode<AuthData>(answer).toJson()), answer);
    EXPECT_THROW(decode<AuthData>(R"({"access_token":"a"})"), JsonDecodeError);
    EXPECT_EQ(
        JsonReader::dump(TaskData::guestScreenPing().toJson()),
        R"({"method":"guest_screen_ping","relative_expiration":10,"payload":{"terminal_id":"","device_name":"","component_key":""}})");
}
