#pragma once

#include "JsonSerializableModel.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class QHttpMultiPart;
class QObject;

// The body of an outgoing request, kept in its structured form so that it can be logged masked,
// reported and sent again by a repeat.
class HttpBody {
public:
    enum class Kind { none, json, form, multipart };
    using Fields = std::vector<std::pair<QString, QString>>;

    HttpBody() = default;
    static HttpBody json(Json value);
    // "application/x-www-form-urlencoded"
    static HttpBody form(Fields fields);
    // "multipart/form-data", text fields in this order
    static HttpBody multipart(Fields fields);

    Kind kind() const { return m_kind; }
    const Fields& fields() const { return m_fields; }
    // The content type to send, with the boundary of a multipart body; empty without body.
    QByteArray contentType() const;
    // The encoded bytes of a JSON or form body.
    QByteArray encoded() const;
    // A fresh multipart payload (it is consumed by sending), owned by `parent`.
    QHttpMultiPart* encodedMultipart(QObject* parent) const;
    // How logs and error reports show it, secrets masked: JSON text for a JSON object or a form,
    // the printed form otherwise, "null" without body.
    QString maskedText() const;

private:
    Kind m_kind = Kind::none;
    Json m_json;
    Fields m_fields;
    QByteArray m_boundary;
};
