#include "Translate.h"

#include "Log.h"
#include "TranslatorService.h"

#include <QFile>

Translate::Translate(QString assetPath)
    : m_assetPath(std::move(assetPath)) {}

void Translate::init() {
    QFile file(m_assetPath);
    if (!file.open(QIODevice::ReadOnly)) {
        logE(QStringLiteral("Translation asset not read [%1]").arg(m_assetPath), file.errorString());
        return;
    }
    const TranslatorService::Result result = TranslatorService::readTranslate(file.readAll());
    logI(QStringLiteral("rows[%1] languages[%2]")
             .arg(result.rows.size())
             .arg(result.languages.join(QLatin1Char(','))));
    if (!result.errors.isEmpty())
        logE(QStringLiteral("Translation asset has unreadable lines"), result.errors);
    // The rows are read to check the asset; they do not fill the table, so texts come from the build
    // configuration and the defaults.
}

std::optional<QString> Translate::getTranslate(const QString& key) const {
    const auto it = m_table.constFind(key);
    return it == m_table.constEnd() ? std::nullopt : std::optional(*it);
}
