#include "ToolsShare.h"

#include "AppPaths.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsFlushbar.h"

#include <QDir>
#include <QFile>

QString ToolsShare::writeDocument(const QString& fileName, const QString& text) {
    const QString folder = AppPaths::documentsDir();
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        logE(QStringLiteral("share failed"), file.errorString());
        return QString();
    }
    return file.fileName();
}

void ToolsShare::shareText(const QString& fileName, const QString& text) {
    const QString path = writeDocument(fileName, text);
    auto& toast = di.get<ToolsFlushbar>();
    if (path.isEmpty())
        toast.showError(QStringLiteral("Не удалось сохранить %1").arg(fileName));
    else
        toast.showMessage(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
}
