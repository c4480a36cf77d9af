/*
 * Keeps the order's lines as a flat list model and turns each new set of lines into as few row
 * signals as it can. setLines skips the rows that are equal at both ends, overwrites the
 * overlapping middle in place with one dataChanged per run of rows that differ in the same roles,
 * and then inserts or removes the rest. data and roleNames expose each line's parts, its place
 * flags and its bottom gap to QML.
 */
#include "OrderLinesModel.h"

#include <algorithm>

void OrderLinesModel::setLines(QList<OrderLine> lines) {
    // Lines equal at both ends stay; of the differing middle, the overlap changes in place and the
    // rest is inserted or removed at its end.
    const qsizetype common = std::min(m_lines.size(), lines.size());
    qsizetype head = 0;
    while (head < common && m_lines[head] == lines[head])
        ++head;
    // The tail stops at common - head, so it never counts a line the head already took. For old
    // [A,B,C] and new [A,X,B,C]: head 1, tail 2, oldMiddle 0, newMiddle 1, changed 0, so one row
    // is inserted at 1.
    qsizetype tail = 0;
    while (tail < common - head && m_lines[m_lines.size() - 1 - tail] == lines[lines.size() - 1 - tail])
        ++tail;
    const qsizetype oldMiddle = m_lines.size() - head - tail;
    const qsizetype newMiddle = lines.size() - head - tail;
    const qsizetype changed = std::min(oldMiddle, newMiddle);

    // Each run of rows that differ in the same roles is announced with those roles: a line that only
    // gains its bottom gap keeps its rows' items in the view.
    for (qsizetype i = head; i < head + changed;) {
        const QList<int> roles = changedRoles(m_lines[i], lines[i]);
        qsizetype end = i + 1;
        while (end < head + changed && changedRoles(m_lines[end], lines[end]) == roles)
            ++end;
        // The new lines are moved in before the signal, so a view reading on dataChanged sees
        // them. An empty role list means the lines are equal: they are moved without a signal.
        std::move(lines.begin() + i, lines.begin() + end, m_lines.begin() + i);
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(int(i)), index(int(end - 1)), roles);
        i = end;
    }
    const qsizetype at = head + changed;
    if (newMiddle > oldMiddle) {
        beginInsertRows({}, int(at), int(at + newMiddle - oldMiddle - 1));
        // Default lines fill the gap inside the insert bracket and are then overwritten from
        // `lines`. The middle starts at the same index in both lists.
        m_lines.insert(at, newMiddle - oldMiddle, OrderLine());
        std::move(lines.begin() + at, lines.begin() + at + (newMiddle - oldMiddle), m_lines.begin() + at);
        endInsertRows();
    } else if (oldMiddle > newMiddle) {
        beginRemoveRows({}, int(at), int(at + oldMiddle - newMiddle - 1));
        m_lines.remove(at, oldMiddle - newMiddle);
        endRemoveRows();
    }
}

QList<int> OrderLinesModel::changedRoles(const OrderLine& before, const OrderLine& after) {
    // Roles are appended in a fixed order, so two rows with the same differences give equal lists
    // and join one run.
    QList<int> roles;
    if (before.parts != after.parts)
        roles.append(partsRole);
    if (before.isFirst != after.isFirst)
        roles.append(isFirstRole);
    if (before.isLast != after.isLast)
        roles.append(isLastRole);
    if (before.bottomGap != after.bottomGap)
        roles.append(bottomGapRole);
    return roles;
}

int OrderLinesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant OrderLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const OrderLine& line = m_lines[index.row()];
    switch (role) {
    case partsRole: {
        QVariantList parts;
        parts.reserve(line.parts.size());
        for (const OrderLinePart& part : line.parts)
            parts.append(QVariant::fromValue(part));
        return parts;
    }
    case isFirstRole:
        return line.isFirst;
    case isLastRole:
        return line.isLast;
    case bottomGapRole:
        return line.bottomGap;
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderLinesModel::roleNames() const {
    return {
        {partsRole, "parts"}, {isFirstRole, "isFirst"}, {isLastRole, "isLast"}, {bottomGapRole, "bottomGap"}};
}
