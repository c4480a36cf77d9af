/*
 * Writes diagnostic texts as new files in the exports folder and prunes old ones. writeExport
 * checks the folder, takes the first free name from freeExportPath, opens that file for new files
 * only and then calls dropOldExports. shareText wraps this with the current time and a toast.
 */
#include "ToolsShare.h"

#include "AppPaths.h"
#include "Log.h"
#include "Registry.h"
#include "ToolsFlushbar.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {
// The names the program gives its exports; nothing else in the folder is touched.
const QRegularExpression exportName(QStringLiteral("^[a-z_]+-(\\d+)\\.txt$"));

QString pathFor(const QString& kind, qint64 ms) {
    return ToolsShare::exportsDir() + QStringLiteral("/%1-%2.txt").arg(kind).arg(ms);
}
} // namespace

QString ToolsShare::exportsDir() {
    return AppPaths::documentsDir() + QStringLiteral("/exports");
}

QString ToolsShare::freeExportPath(const QString& kind, qint64 ms) {
    // QFileInfo::exists follows links, so a dangling link reads as absent, and isSymLink catches
    // it. Each taken name bumps the time by one millisecond.
    while (QFileInfo::exists(pathFor(kind, ms)) || QFileInfo(pathFor(kind, ms)).isSymLink())
        ++ms;
    return pathFor(kind, ms);
}

QString ToolsShare::writeExport(const QString& kind, const QString& text, qint64 ms) {
    const QString folder = exportsDir();
    // A link in place of the folder would lead the file elsewhere.
    if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder)) {
        logE(QStringLiteral("export refused: %1 is no folder of its own").arg(folder));
        return QString();
    }
    // NewOnly refuses any file or link of that name: nothing is ever replaced.
    QFile file(freeExportPath(kind, ms));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text.toUtf8()) < 0) {
        logE(QStringLiteral("export failed"), file.errorString());
        return QString();
    }
    file.close();
    // Pruning runs only after a successful write.
    dropOldExports();
    return file.fileName();
}

// Newest by the time in their names.
void ToolsShare::dropOldExports() {
    std::vector<std::pair<qint64, QString>> exports;
    // Hidden and system entries are listed too, so a matching name counts whatever kind of entry
    // it is.
    const QFileInfoList files = QDir(exportsDir()).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo& info : files) {
        const auto match = exportName.match(info.fileName());
        if (match.hasMatch())
            exports.emplace_back(match.captured(1).toLongLong(), info.absoluteFilePath());
    }
    if (exports.size() <= std::size_t(keptExports))
        return;
    // Sorts newest first by the time in the name, with ties broken by path. With 22 exports, the 2
    // with the smallest times are removed.
    std::sort(exports.begin(), exports.end(), std::greater<>());
    for (std::size_t i = keptExports; i < exports.size(); ++i)
        QFile::remove(exports[i].second);
}

void ToolsShare::shareText(const QString& kind, const QString& text) {
    const QString path = writeExport(kind, text, QDateTime::currentMSecsSinceEpoch());
    auto& toast = di.get<ToolsFlushbar>();
    if (path.isEmpty())
        toast.showError(QStringLiteral("Не удалось сохранить %1").arg(kind));
    else
        toast.showMessage(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
}
