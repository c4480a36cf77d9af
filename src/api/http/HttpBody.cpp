/*
 * Holds a request body as JSON or as ordered text fields, and turns it into what is sent and what
 * is logged. The factories fix the kind. contentType, encoded and encodedMultipart give the wire
 * form for that kind, while maskedText renders the same content with secrets masked through
 * SecretMask. A multipart body picks its boundary once, at creation, so its content type and every
 * payload built from it agree.
 */
#include "HttpBody.h"

#include "JsonReader.h"
#include "PrintedForm.h"
#include "SecretMask.h"

#include <QHttpMultiPart>
#include <QStringList>
#include <QUrl>
#include <QUuid>

namespace {
// A later field of the same name overwrites an earlier one here, so masked text of a form with a
// repeated field shows only the last value.
Json fieldsObject(const HttpBody::Fields& fields) {
    Json object = Json::object();
    for (const auto& [name, value] : fields)
        object[name.toStdString()] = value.toStdString();
    return object;
}
} // namespace

HttpBody HttpBody::json(Json value) {
    HttpBody body;
    body.m_kind = Kind::json;
    body.m_json = std::move(value);
    return body;
}

HttpBody HttpBody::form(Fields fields) {
    HttpBody body;
    body.m_kind = Kind::form;
    body.m_fields = std::move(fields);
    return body;
}

HttpBody HttpBody::multipart(Fields fields) {
    HttpBody body;
    body.m_kind = Kind::multipart;
    body.m_fields = std::move(fields);
    // The UUID makes the boundary random for each body, so it is unlikely to occur inside a field.
    body.m_boundary = "gs-boundary-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    return body;
}

QByteArray HttpBody::contentType() const {
    switch (m_kind) {
    case Kind::json:
        return QByteArrayLiteral("application/json");
    case Kind::form:
        return QByteArrayLiteral("application/x-www-form-urlencoded");
    case Kind::multipart:
        return QByteArrayLiteral("multipart/form-data; boundary=") + m_boundary;
    case Kind::none:
        break;
    }
    return {};
}

// Every kind but JSON takes the field branch: names and values are percent-encoded and joined,
// e.g. [("a","1 2"),("b","x")] gives "a=1%202&b=x"; no fields give an empty array.
QByteArray HttpBody::encoded() const {
    if (m_kind == Kind::json)
        return QByteArray::fromStdString(JsonReader::dump(m_json));
    QByteArrayList pairs;
    for (const auto& [name, value] : m_fields)
        pairs.push_back(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

// The caller controls the lifetime through `parent`; start() passes none and reparents the payload
// to the reply.
QHttpMultiPart* HttpBody::encodedMultipart(QObject* parent) const {
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    multipart->setBoundary(m_boundary);
    for (const auto& [name, value] : m_fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    return multipart;
}

QString HttpBody::maskedText() const {
    switch (m_kind) {
    case Kind::json:
        // Only a JSON object is dumped as JSON text; arrays and scalars go to the printed form.
        return m_json.is_object() ? QString::fromStdString(JsonReader::dump(SecretMask::json(m_json)))
                                  : PrintedForm::of(SecretMask::json(m_json));
    case Kind::form:
        return QString::fromStdString(JsonReader::dump(SecretMask::json(fieldsObject(m_fields))));
    case Kind::multipart:
        return QStringLiteral("FormData") + PrintedForm::of(SecretMask::json(fieldsObject(m_fields)));
    case Kind::none:
        break;
    }
    return QStringLiteral("null");
}
