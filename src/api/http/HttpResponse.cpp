/*
 * Offers a received answer as JSON when it parses, as masked text for logs and reports, and with
 * its headers grouped by name for a log line.
 */
#include "HttpResponse.h"

#include "JsonReader.h"
#include "PrintedForm.h"
#include "SecretMask.h"

#include <QStringList>
#include <algorithm>

std::optional<Json> HttpResponse::json() const {
    // An empty body and invalid JSON both give nothing; parse errors never escape.
    if (body.isEmpty())
        return std::nullopt;
    try {
        return JsonReader::parse(body.toStdString());
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

QString HttpResponse::maskedBodyText() const {
    const auto decoded = json();
    // A body that is not JSON is shown as its raw UTF-8 text.
    if (!decoded)
        return QString::fromUtf8(body);
    const Json masked = SecretMask::json(*decoded);
    // An object, or a non-empty array made only of objects, is dumped as JSON text: [{"a":1}] is
    // dumped, while [] and [1,{"a":2}] go to the printed form.
    const bool objects =
        masked.is_object() ||
        (masked.is_array() && !masked.empty() &&
         std::all_of(masked.begin(), masked.end(), [](const Json& item) { return item.is_object(); }));
    return objects ? QString::fromStdString(JsonReader::dump(masked)) : PrintedForm::of(masked);
}

QString HttpResponse::printedHeaders() const {
    // Groups ignore case and keep the first spelling and first-seen order: "Set-Cookie: a" and
    // "set-cookie: b" print as "Set-Cookie: a, b", and groups are joined by "; ".
    std::vector<std::pair<QByteArray, QByteArrayList>> grouped;
    for (const auto& [name, value] : headers.entries()) {
        auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& group) {
            return group.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == grouped.end())
            grouped.emplace_back(name, QByteArrayList{value});
        else
            it->second.push_back(value);
    }
    QStringList entries;
    for (const auto& [name, values] : grouped)
        entries.push_back(QString::fromUtf8(name) + QStringLiteral(": ") +
                          QString::fromUtf8(values.join(", ")));
    return entries.join(QStringLiteral("; "));
}
