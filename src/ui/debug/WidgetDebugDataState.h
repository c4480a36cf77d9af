#pragma once

#include "DebugPayload.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <set>
#include <vector>

// The tree of a debug payload as rows: each entry's key, then its values; a list node shows its
// children while it is expanded. Search occurrences are marked in keys, values and list names.
class WidgetDebugDataState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The payload (a shared DebugPayload), as handed over by the route. */
    Q_PROPERTY(QVariant payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(QString name READ name NOTIFY payloadChanged)
    /** @brief Lower-cased; empty for none. */
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    enum class RowKind { key, simple, list };
    // How an entry's key is drawn while searching: as it is, with its occurrences marked, or
    // highlighted as a whole because one of its values holds the search text.
    enum class KeyState { plain, marked, valueMatch };

    enum Role {
        kindRole = Qt::UserRole + 1, // "key", "simple", "list"
        textRole,                    // rich text, occurrences marked
        depthRole,                   // 0 for keys and an entry's values, +1 per enclosing expanded list
        keyStateRole,                // keys only: "plain", "marked", "valueMatch"
        expandedRole,                // lists only
        opensFrameRole,              // first row inside an expanded list
        closesFramesRole             // number of expanded lists that end with this row
    };

    explicit WidgetDebugDataState(QObject* parent = nullptr);

    QVariant payload() const;
    void setPayload(const QVariant& payload);
    void setPayload(std::shared_ptr<const DebugPayload> payload);
    QString name() const { return m_payload ? m_payload->name() : QString(); }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // Expands or collapses the list of that row.
    Q_INVOKABLE void toggle(int row);
    // Writes the filtered export text as a new "debug-{ms}.txt" into the exports folder.
    Q_INVOKABLE void exportAndShare() const;
    QString exportText() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void payloadChanged();
    void searchTextChanged();

private:
    struct Row {
        RowKind kind;
        const DebugItem* item = nullptr;
        const DebugValue* value = nullptr;
        int depth = 0;
        bool opensFrame = false;
        int closesFrames = 0;
    };
    void rebuild();
    void addValue(const DebugValue& value, int depth);
    QString textOf(const Row& row) const;
    KeyState keyState(const DebugItem& item) const;

    std::shared_ptr<const DebugPayload> m_payload;
    QString m_searchText;
    std::set<const DebugValue*> m_expanded;
    std::vector<Row> m_rows;
};
