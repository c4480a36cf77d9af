#pragma once

#include "OrderLine.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The order's lines, one row each. A new set of lines is applied as the inserts, removes and changes
// of the rows that differ, so a line added to a long order costs the list one new delegate.
class OrderLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The order view's state makes its lines")

public:
    enum Role { partsRole = Qt::UserRole + 1, isFirstRole, isLastRole, bottomGapRole };

    using QAbstractListModel::QAbstractListModel;

    void setLines(QList<OrderLine> lines);
    const QList<OrderLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    static QList<int> changedRoles(const OrderLine& before, const OrderLine& after);

    QList<OrderLine> m_lines;
};
