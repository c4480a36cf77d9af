#pragma once

#include "DebugPayload.h"
#include "LogItem.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The log viewer: the ring's lines and, when the log file is on, the file's, newest first and parsed
// back into time, level and message; filtered by tag chips and a search text.
class ScreenLogsState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The filter tags offered as chips. */
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)
    /** @brief One entry per tag: {"tag", "state": "shown" | "hidden" | "none"}. */
    Q_PROPERTY(QVariantList chips READ chips NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filterChanged)
    /** @brief Where the export goes: the exports folder and "logs-{millisecondsSinceEpoch}.txt". */
    Q_PROPERTY(QString exportPath READ exportPath NOTIFY exportPathChanged)

public:
    enum Role {
        dateTextRole = Qt::UserRole + 1,
        bodyRole, // the shown text, search occurrences marked (rich text)
        colorRole,
        bodyColorRole,
        isTitleRole,
        isRequestRole,
        isExpandedRole,
        hasDetailsRole,
    };

    explicit ScreenLogsState(QObject* parent = nullptr);

    QStringList tags() const { return m_tags; }
    void setTags(const QStringList& tags);
    QVariantList chips() const;
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QString exportPath() const;

    // Adds the file's lines and the headings, then shows request lines only.
    Q_INVOKABLE void onFirstFrame();
    Q_INVOKABLE void tapTag(const QString& tag);
    Q_INVOKABLE void longPressTag(const QString& tag);
    Q_INVOKABLE void toggleExpanded(int row);
    // Puts the entry's line on the clipboard and says so.
    Q_INVOKABLE void copy(int row);
    // Hands the entry's line to the share function.
    Q_INVOKABLE void share(int row);
    // Code, headers and body of a request entry, for the structured view.
    Q_INVOKABLE QVariant details(int row) const;
    // Writes every entry (not only the shown ones), one line each, as a new file at `exportPath`;
    // false on failure.
    Q_INVOKABLE bool exportLogs();
    QString exportText() const;

    const std::vector<LogItem>& items() const { return m_items; }
    const std::vector<int>& displayed() const { return m_displayed; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void tagsChanged();
    void filterChanged();
    void exportPathChanged();

private:
    bool matches(const LogItem& item) const;
    void updateDisplayLogs();
    const LogItem* itemAt(int row) const;

    std::vector<LogItem> m_items;
    std::vector<int> m_displayed; // indexes into m_items
    QStringList m_tags;
    QStringList m_shownTags;
    QStringList m_hiddenTags;
    QString m_searchText;
    bool m_fileRead = false;
    qint64 m_openedAt;
};
