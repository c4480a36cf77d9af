#pragma once

#include "HttpResponse.h"
#include "JsonReader.h"

// Reads an answer strictly as the expected model; an answer that does not decode fails the call
// with JsonDecodeError (a failure without a usable answer, like a broken connection).
class AnswerDecoder {
public:
    template <typename T>
    static T decode(const HttpResponse& response) {
        const Json json = JsonReader::parse(response.body.toStdString());
        return T::fromJson(JsonReader(json));
    }
};
