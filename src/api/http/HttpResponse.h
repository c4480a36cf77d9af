#pragma once

#include "HttpHeaders.h"
#include "JsonSerializableModel.h"

#include <optional>

// One answer of the server.
struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The body read as JSON; nothing when it is empty or not JSON.
    std::optional<Json> json() const;
    // How logs and error reports show the body, secrets masked: JSON text for an object or a list
    // of objects, the printed form of other JSON, the text itself otherwise.
    QString maskedBodyText() const;
    // "name: v1, v2; other: v"
    QString printedHeaders() const;
};
