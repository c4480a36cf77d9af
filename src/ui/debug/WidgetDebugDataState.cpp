/*
 * Flattens a DebugPayload tree into list rows for a view: one key row per keyed item, then its
 * values, with the children of expanded lists inlined one level deeper. Expansion is kept as a set
 * of node pointers that rebuild consults, and it is cleared whenever the payload is replaced. A
 * search change only re-marks the rows, while toggling a list rebuilds them. opensFrame and
 * closesFrames tell the view where the frames around expanded children begin and end.
 */
#include "WidgetDebugDataState.h"

#include "TextMarks.h"
#include "ToolsShare.h"

WidgetDebugDataState::WidgetDebugDataState(QObject* parent)
    : QAbstractListModel(parent) {}

QVariant WidgetDebugDataState::payload() const {
    return QVariant::fromValue(m_payload);
}

void WidgetDebugDataState::setPayload(const QVariant& payload) {
    // Takes the shared pointer that ScreenLogsState::details wraps; a QVariant holding anything
    // else gives a null payload and no rows.
    setPayload(payload.value<std::shared_ptr<const DebugPayload>>());
}

void WidgetDebugDataState::setPayload(std::shared_ptr<const DebugPayload> payload) {
    m_payload = std::move(payload);
    // The stored pointers refer to nodes of the payload being replaced.
    m_expanded.clear();
    rebuild();
    Q_EMIT payloadChanged();
}

void WidgetDebugDataState::setSearchText(const QString& text) {
    const QString lowered = text.toLower();
    if (lowered == m_searchText)
        return;
    m_searchText = lowered;
    // Marks change everywhere; the shape of the tree does not.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    Q_EMIT searchTextChanged();
}

void WidgetDebugDataState::rebuild() {
    beginResetModel();
    m_rows.clear();
    if (m_payload) {
        for (const DebugItem& item : m_payload->getItems()) {
            // An item without a key contributes only its values.
            if (!item.key.isEmpty())
                m_rows.push_back(Row{RowKind::key, &item, nullptr, 0, false, 0});
            for (const auto& value : item.values)
                addValue(*value, 0);
        }
    }
    endResetModel();
}

void WidgetDebugDataState::addValue(const DebugValue& value, int depth) {
    // Only list values can expand; every other value is a simple row.
    const auto* list = dynamic_cast<const DebugValueList*>(&value);
    m_rows.push_back(Row{list ? RowKind::list : RowKind::simple, nullptr, &value, depth, false, 0});
    // A collapsed or empty list stays a single row and opens no frame.
    if (!list || !m_expanded.count(list) || list->children().empty())
        return;
    const std::size_t first = m_rows.size();
    for (const auto& child : list->children())
        addValue(*child, depth + 1);
    // The first child opens the frame and the subtree's last row closes it. Nested lists that end
    // together stack up: list A holding list B, whose last child is c, gives c a closesFrames of
    // 2.
    m_rows[first].opensFrame = true;
    ++m_rows.back().closesFrames;
}

void WidgetDebugDataState::toggle(int row) {
    if (row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].kind != RowKind::list)
        return;
    const DebugValue* node = m_rows[std::size_t(row)].value;
    // erase returns 0 when the node was collapsed, and the node is then inserted.
    if (!m_expanded.erase(node))
        m_expanded.insert(node);
    rebuild();
}

QString WidgetDebugDataState::exportText() const {
    // The payload filters its own text by the search, so the export follows what is being
    // searched.
    return m_payload ? m_payload->toFilteredText(m_searchText) : QString();
}

void WidgetDebugDataState::exportAndShare() const {
    ToolsShare::shareText(QStringLiteral("debug"), exportText());
}

WidgetDebugDataState::KeyState WidgetDebugDataState::keyState(const DebugItem& item) const {
    if (m_searchText.isEmpty())
        return KeyState::plain;
    if (item.key.contains(m_searchText, Qt::CaseInsensitive))
        return KeyState::marked;
    for (const auto& value : item.values) {
        if (value->containsText(m_searchText))
            return KeyState::valueMatch;
    }
    return KeyState::plain;
}

QString WidgetDebugDataState::textOf(const Row& row) const {
    switch (row.kind) {
    case RowKind::key:
        return keyState(*row.item) == KeyState::marked ? TextMarks::marked(row.item->key, m_searchText)
                                                       : row.item->key.toHtmlEscaped();
    case RowKind::simple: {
        const auto& simple = static_cast<const DebugValueSimple&>(*row.value);
        return TextMarks::marked(simple.name() + QStringLiteral(": ") + simple.value(), m_searchText);
    }
    case RowKind::list: {
        const QString& name = row.value->name();
        if (m_searchText.isEmpty() || name.contains(m_searchText, Qt::CaseInsensitive))
            return TextMarks::marked(name, m_searchText);
        // A list whose name misses but whose contents hit is shown faintly, pointing at matches
        // inside it.
        return row.value->containsText(m_searchText) ? TextMarks::faint(name) : name.toHtmlEscaped();
    }
    }
    return {};
}

int WidgetDebugDataState::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WidgetDebugDataState::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case kindRole:
        return row.kind == RowKind::key      ? QStringLiteral("key")
               : row.kind == RowKind::simple ? QStringLiteral("simple")
                                             : QStringLiteral("list");
    case textRole:
        return textOf(row);
    case depthRole:
        return row.depth;
    case keyStateRole: {
        // Only key rows carry an item, so value rows always report plain.
        const KeyState state = row.item ? keyState(*row.item) : KeyState::plain;
        return state == KeyState::marked       ? QStringLiteral("marked")
               : state == KeyState::valueMatch ? QStringLiteral("valueMatch")
                                               : QStringLiteral("plain");
    }
    case expandedRole:
        return row.kind == RowKind::list && m_expanded.count(row.value) > 0;
    case opensFrameRole:
        return row.opensFrame;
    case closesFramesRole:
        return row.closesFrames;
    default:
        return {};
    }
}

QHash<int, QByteArray> WidgetDebugDataState::roleNames() const {
    return {{kindRole, "kind"},
            {textRole, "text"},
            {depthRole, "depth"},
            {keyStateRole, "keyState"},
            {expandedRole, "expanded"},
            {opensFrameRole, "opensFrame"},
            {closesFramesRole, "closesFrames"}};
}
