#pragma once

#include "ui/kit/list_rows.h"
#include "ui/kit/painted_list.h"

#include <QStringList>
#include <QTest>

#include <optional>

// A painted list's rows as a test reaches them: what a screen reader is told
// of each, and a click where a person would click one.
namespace PaintedRows {

inline QString name(const PaintedList* list, qsizetype row) { return list->rows()->access(row, list->now()).text; }

inline QStringList names(const PaintedList* list)
{
    QStringList names;
    for (qsizetype row = 0; row < list->count(); ++row)
        names.append(name(list, row));
    return names;
}

// The row of `key`'s name, or "<none>".
inline QString nameOf(const PaintedList* list, const QString& key)
{
    const std::optional<qsizetype> row = list->rowOfKey(key);
    return row ? name(list, *row) : QStringLiteral("<none>");
}

// A left click at the middle of the row.
inline void click(PaintedList* list, qsizetype row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center().toPoint());
}

inline bool clickKey(PaintedList* list, const QString& key)
{
    const std::optional<qsizetype> row = list->rowOfKey(key);
    if (row)
        click(list, *row);
    return row.has_value();
}

}
