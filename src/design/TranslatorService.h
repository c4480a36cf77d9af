#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Reader of the tab-separated translation asset: a header line starting with "Ключ" names the
// language columns, every other line is a key and its texts by column.
class TranslatorService {
public:
    struct Row {
        QString key;
        QStringList texts; // by language column
    };
    struct Result {
        QStringList languages;
        std::vector<Row> rows;
        // "Неверный формат [{line}]\n" for every line that could not be read.
        QString errors;
    };

    static Result readTranslate(const QByteArray& content);
};
