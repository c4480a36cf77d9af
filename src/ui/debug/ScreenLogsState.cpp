/*
 * Builds the log viewer's list from the logger's in-memory ring when constructed and, once the
 * first frame is shown, from the log file, then exposes only the entries that pass the tag and
 * search filter. m_items holds every entry and is only appended to; m_displayed holds indexes into
 * it, recomputed by updateDisplayLogs after each filter change, so per-entry state such as
 * expansion survives refiltering. Row-taking methods go through itemAt, and request entries can be
 * opened as a structured payload for the data widget.
 */
#include "ScreenLogsState.h"

#include "FileSource.h"
#include "LimitedConsoleOutput.h"
#include "LimitedFileOutput.h"
#include "Log.h"
#include "Logger.h"
#include "LoggerSetup.h"
#include "Registry.h"
#include "TextMarks.h"
#include "ToolsFlushbar.h"
#include "ToolsShare.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <algorithm>

namespace {
// Only quoted in the closing heading.
constexpr int ringSize = 1000;
constexpr int fileRows = 500;
// Tags are compared in lower case because chips and filters store lowered keys.
const QString requestTag = QStringLiteral("Request");

// Walks the lines from the back, so the last line of the ring or the file comes first.
template <typename Container>
void appendNewestFirst(std::vector<LogItem>& items, const Container& lines, bool isOldSession) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        items.push_back(LogItem::mapLog(*it, isOldSession));
}
} // namespace

// Only the ring is read here; the file waits for onFirstFrame. m_openedAt fixes the milliseconds
// of the export name for the screen's lifetime.
ScreenLogsState::ScreenLogsState(QObject* parent)
    : QAbstractListModel(parent)
    , m_openedAt(QDateTime::currentMSecsSinceEpoch()) {
    QStringList ring;
    for (const auto& entry : di.get<Logger>().ring()->getCash())
        ring.push_back(entry.joinedLines());
    appendNewestFirst(m_items, ring, false);
    // No tags are set yet, so every ring entry shows until onFirstFrame adds the request tag.
    updateDisplayLogs();
}

void ScreenLogsState::setTags(const QStringList& tags) {
    if (tags == m_tags)
        return;
    m_tags = tags;
    Q_EMIT tagsChanged();
    Q_EMIT filterChanged();
}

void ScreenLogsState::onFirstFrame() {
    // Runs once per screen, however often the view reports a first frame.
    if (m_fileRead)
        return;
    m_fileRead = true;
    if (LoggerSetup::isFileOn()) {
        try {
            di.get<Logger>().file()->flush();
            const QStringList lines = FileSource(LoggerSetup::logFilePath()).readLines();
            // An empty file adds neither its heading nor any lines.
            if (!lines.isEmpty()) {
                m_items.push_back(
                    LogItem::title(QStringLiteral("Old session logs\nLines count[%1]\nMax Cash Size[%2]")
                                       .arg(lines.size())
                                       .arg(fileRows)));
                appendNewestFirst(m_items, lines, true);
            }
        } catch (const std::exception& error) {
            logE(QStringLiteral("ScreenLogs"), error);
        }
    }
    // Counts every entry so far, headings included: 3 ring lines and a 4-line file give 3 + 1 + 4
    // = 8.
    m_items.push_back(LogItem::title(
        QStringLiteral("Logs End\nLines count[%1]\nMax Cash Size[%2]").arg(m_items.size()).arg(ringSize)));
    // Makes request lines the default filter, unless taps had already set that tag to shown or
    // hidden.
    if (!m_hiddenTags.contains(requestTag.toLower()) && !m_shownTags.contains(requestTag.toLower()))
        m_shownTags.push_back(requestTag.toLower());
    updateDisplayLogs();
}

QVariantList ScreenLogsState::chips() const {
    QVariantList chips;
    for (const QString& tag : m_tags) {
        const QString key = tag.toLower();
        // A key sits in at most one list, because taps remove it from both before adding it to
        // one.
        const QString state = m_shownTags.contains(key)    ? QStringLiteral("shown")
                              : m_hiddenTags.contains(key) ? QStringLiteral("hidden")
                                                           : QStringLiteral("none");
        chips.push_back(QVariantMap{{QStringLiteral("tag"), tag}, {QStringLiteral("state"), state}});
    }
    return chips;
}

void ScreenLogsState::tapTag(const QString& tag) {
    const QString key = tag.toLower();
    // A tap cycles the tag: shown or hidden goes back to none, and none becomes shown.
    if (m_shownTags.removeAll(key) == 0 && m_hiddenTags.removeAll(key) == 0) {
        const bool offered = m_tags.contains(tag);
        m_shownTags.push_back(offered || m_tags.isEmpty() ? key : m_tags.front().toLower());
    }
    updateDisplayLogs();
}

void ScreenLogsState::longPressTag(const QString& tag) {
    const QString key = tag.toLower();
    if (m_shownTags.removeAll(key) == 0 && m_hiddenTags.removeAll(key) == 0)
        m_hiddenTags.push_back(key);
    updateDisplayLogs();
}

void ScreenLogsState::setSearchText(const QString& text) {
    // Stored lowered so that matches compares it with lowered entry text.
    const QString lowered = text.toLower();
    if (lowered == m_searchText)
        return;
    m_searchText = lowered;
    updateDisplayLogs();
}

// The empty tag is contained in every entry.
bool ScreenLogsState::matches(const LogItem& item) const {
    // Shown tags combine with OR and hidden tags veto: with shown {request, error} and hidden
    // {auth}, an entry needs request or error in its text and must not contain auth.
    const QString text = item.displayText.toLower();
    const auto contains = [&text](const QString& tag) { return text.contains(tag); };
    if (!m_shownTags.isEmpty() && std::none_of(m_shownTags.begin(), m_shownTags.end(), contains))
        return false;
    if (std::any_of(m_hiddenTags.begin(), m_hiddenTags.end(), contains))
        return false;
    return m_searchText.isEmpty() || contains(m_searchText);
}

void ScreenLogsState::updateDisplayLogs() {
    // A full reset, since a filter change can drop or restore rows anywhere in the list.
    beginResetModel();
    m_displayed.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (matches(m_items[i]))
            m_displayed.push_back(int(i));
    }
    endResetModel();
    Q_EMIT filterChanged();
}

// Maps a view row to its entry, or null for a row outside the filtered list; every row-taking
// method relies on this check.
const LogItem* ScreenLogsState::itemAt(int row) const {
    if (row < 0 || row >= int(m_displayed.size()))
        return nullptr;
    return &m_items[std::size_t(m_displayed[std::size_t(row)])];
}

void ScreenLogsState::toggleExpanded(int row) {
    if (!itemAt(row))
        return;
    // Flips the stored entry, so the state outlives refiltering; only this row's roles change.
    LogItem& item = m_items[std::size_t(m_displayed[std::size_t(row)])];
    item.isExpanded = !item.isExpanded;
    Q_EMIT dataChanged(index(row), index(row));
}

void ScreenLogsState::copy(int row) {
    if (const LogItem* item = itemAt(row)) {
        QGuiApplication::clipboard()->setText(item->rawText);
        di.get<ToolsFlushbar>().showMessage(QStringLiteral("Скопировано"));
    }
}

void ScreenLogsState::share(int row) {
    if (const LogItem* item = itemAt(row))
        ToolsShare::shareText(QStringLiteral("log_line"), item->rawText);
}

QVariant ScreenLogsState::details(int row) const {
    const LogItem* item = itemAt(row);
    if (!item || item->kind != LogItem::Kind::request)
        return {};
    // Built from the request's URL. Parsed JSON headers win over raw ones, and the body is always
    // put, even when empty.
    auto payload = std::make_shared<DebugPayload>(item->url);
    if (!item->code.isEmpty())
        payload->put(QStringLiteral("Code"), item->code);
    if (item->headersJson)
        payload->put(QStringLiteral("Headers"), *item->headersJson);
    else if (!item->headers.isEmpty())
        payload->put(QStringLiteral("Headers"), item->headers);
    if (item->dataJson)
        payload->put(QStringLiteral("Body"), *item->dataJson);
    else
        payload->put(QStringLiteral("Body"), item->data);
    // Wrapped as a shared pointer to const, the type that WidgetDebugDataState::setPayload takes
    // out of a QVariant.
    return QVariant::fromValue(std::shared_ptr<const DebugPayload>(std::move(payload)));
}

QString ScreenLogsState::exportText() const {
    QString text;
    for (const LogItem& item : m_items)
        text += item.rawText + QLatin1Char('\n');
    return text;
}

QString ScreenLogsState::exportPath() const {
    // Only a preview: writeExport looks up the free name again when it writes.
    return QDir::toNativeSeparators(ToolsShare::freeExportPath(QStringLiteral("logs"), m_openedAt));
}

bool ScreenLogsState::exportLogs() {
    const QString path = ToolsShare::writeExport(QStringLiteral("logs"), exportText(), m_openedAt);
    // Emitted even on failure. After a successful write the file takes its name, so the next free
    // name moves on: logs-5000.txt, then logs-5001.txt.
    Q_EMIT exportPathChanged();
    if (path.isEmpty()) {
        di.get<ToolsFlushbar>().showError(QStringLiteral("Не удалось сохранить логи"));
        return false;
    }
    di.get<ToolsFlushbar>().showMessage(QStringLiteral("Saved"));
    return true;
}

int ScreenLogsState::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_displayed.size());
}

QVariant ScreenLogsState::data(const QModelIndex& index, int role) const {
    const LogItem* item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case dateTextRole:
        return item->dateText;
    case bodyRole: {
        const QString& text = item->kind == LogItem::Kind::request ? item->url : item->displayText;
        // Cut to 200 characters, or 2000 when expanded, before marking, so a match that crosses
        // the cut is not marked.
        return TextMarks::marked(text.left(item->isExpanded ? 2000 : 200), m_searchText,
                                 TextMarks::Style::bold);
    }
    case colorRole:
        return item->color();
    case bodyColorRole:
        // Failed requests are red; entries from an earlier session are white at 153 of 255
        // opacity.
        if (item->kind == LogItem::Kind::request)
            return item->isFailed() ? QColor(Qt::red) : QColor(QStringLiteral("#2196F3"));
        return item->isOldSession ? QColor(255, 255, 255, 153) : QColor(Qt::white);
    case isTitleRole:
        return item->kind == LogItem::Kind::title;
    case isRequestRole:
        return item->kind == LogItem::Kind::request;
    case isExpandedRole:
        return item->isExpanded;
    case hasDetailsRole:
        return item->kind == LogItem::Kind::request && item->isExpanded;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScreenLogsState::roleNames() const {
    return {{dateTextRole, "dateText"},     {bodyRole, "body"},
            {colorRole, "levelColor"},      {bodyColorRole, "bodyColor"},
            {isTitleRole, "isTitle"},       {isRequestRole, "isRequest"},
            {isExpandedRole, "isExpanded"}, {hasDetailsRole, "hasDetails"}};
}
