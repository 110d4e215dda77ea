#pragma once

#include "ui/kit/list_rows.h"

#include <QList>
#include <QString>

// Rows of a boxed list that each pair a name, wrapped in a 96-point column,
// with its value cut to one line. They only show. GUI thread only.
class KeyValueRows final : public ListRows {
public:
    struct Pair {
        QString key;
        QString value;
    };

    explicit KeyValueRows(QList<Pair> pairs = {});

    const QList<Pair>& pairs() const { return m_pairs; }
    void setPairs(QList<Pair> pairs) { m_pairs = std::move(pairs); }

    qsizetype count() const override { return m_pairs.size(); }
    QString key(qsizetype row) const override { return m_pairs[row].key; }
    double height(qsizetype row, double width) const override;
    bool selectable(qsizetype) const override { return false; }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override;
    RowAccess access(qsizetype row, const QDateTime& now) const override;

private:
    QList<Pair> m_pairs;
};
