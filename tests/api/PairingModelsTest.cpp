/*
 * Tests RootPayload's JSON handling for the pairing payload. One test checks a decode-encode round
 * trip that keeps key order and non-ASCII text. Another checks equality of models through their
 * JSON text. A third checks strict decoding errors that name the dotted path of the bad field and
 * what was found there.
 */
#include "RootPayload.h"

#include <gtest/gtest.h>

namespace {
const char* payloadText =
    R"({"seconds_left":120,"payload":{"connection":{"terminal_id":"pos-1","component_name":"plugin"},
"terminal_info":{"terminal":{"id":"t1","name":"Касса 1"},"terminal_group":{"id":"g1","name":"Зал"},
"restaurant":{"name":"Кафе","company_name":"ООО Кафе","address":"Невский 1"}}}})";

// The text is parsed first, so malformed JSON fails in JsonReader::parse before
// RootPayload::fromJson sees it.
RootPayload decode(const std::string& text) {
    const Json json = JsonReader::parse(text);
    return RootPayload::fromJson(JsonReader(json));
}
} // namespace

TEST(PairingModels, DecodeAndEncodeInKeyOrder) {
    const RootPayload root = decode(payloadText);
    EXPECT_EQ(root.secondsLeft, 120);
    EXPECT_EQ(root.payload.connection.terminalId, "pos-1");
    EXPECT_EQ(root.payload.terminalInfo.restaurant.companyName, "ООО Кафе");
    // The Json comparison checks the values; the comparison of dumped text also checks that
    // encoding keeps the input's key order.
    EXPECT_EQ(root.toJson(), JsonReader::parse(std::string(payloadText)));
    EXPECT_EQ(root.toJsonString().toStdString(),
              JsonReader::dump(JsonReader::parse(std::string(payloadText))));
}

TEST(PairingModels, EqualityIsJsonTextEquality) {
    const RootPayload a = decode(payloadText);
    const RootPayload b = decode(payloadText);
    EXPECT_EQ(a.payload, b.payload);
    RootPayload c = b;
    // Changing one nested name must make the payloads unequal, since equality compares the whole
    // JSON text.
    c.payload.terminalInfo.terminal.name = QStringLiteral("Касса 2");
    EXPECT_FALSE(a.payload == c.payload);
    EXPECT_FALSE(a.payload.connection ==
                 a.payload.terminalInfo.terminal); // different models, different texts
    EXPECT_EQ(a.payload.connection.toString(),
              R"(Connection: {"terminal_id":"pos-1","component_name":"plugin"})");
}

TEST(PairingModels, StrictDecodingNamesWhatIsWrong) {
    // Each input is paired with its exact message: a missing object, a number given as text, and
    // text given as a number, each named by its path from the root.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"seconds_left":1,"payload":{"connection":{"terminal_id":"a","component_name":"b"},"terminal_info":{"terminal":{"id":"1","name":"n"},"restaurant":{"name":"","company_name":"","address":""}}}})",
         "payload.terminal_info.terminal_group: expected an object, got nothing"},
        {R"({"seconds_left":"1","payload":{}})", R"(seconds_left: expected a whole number, got "1")"},
        {R"({"seconds_left":1,"payload":{"connection":{"terminal_id":5,"component_name":"b"}}})",
         "payload.connection.terminal_id: expected a text, got 5"},
    };
    for (const auto& [text, message] : cases) {
        try {
            decode(text);
            ADD_FAILURE() << "decoded: " << text;
        } catch (const JsonDecodeError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}
