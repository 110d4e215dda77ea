#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// Layouts of views that only arrange others: no margins, items `spacing`
// apart. With a null `holder` the layout is for nesting in another one.
// GUI thread only.
QHBoxLayout* bareRow(QWidget* holder, int spacing);
QVBoxLayout* bareColumn(QWidget* holder, int spacing);
