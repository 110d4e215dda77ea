#pragma once

#include <QString>

#include <optional>

class QWidget;

// Lists made of widgets, one a row (the settings lines, a batch's items), as
// a screen reader hears them: the list as a list, each row as one item named
// by its words, selected or not, focused or not, open or not, with its
// controls inside it.
// Mark a widget before it first shows; the marks may change after. GUI
// thread only.
namespace ListRowMarks {

void markList(QWidget* list);
// `text` empty: the row is named by the texts it shows.
void markRow(QWidget* row, const QString& text = {});
// Whether the row is selected; a row never given one never is.
void setSelected(QWidget* row, bool selected);
// Whether the row is the one the list's keys act on: focused while its
// window is active, and the reader is told when it becomes the one.
void setKeyRow(QWidget* row, bool on);
// Whether the row is open, showing more under its line.
void setExpanded(QWidget* row, bool expanded);
void setText(QWidget* row, const QString& text);

bool isList(const QWidget* widget);
bool isRow(const QWidget* widget);
QString text(const QWidget* row);
std::optional<bool> selected(const QWidget* row);
std::optional<bool> expanded(const QWidget* row);
std::optional<bool> keyRow(const QWidget* row);

}
