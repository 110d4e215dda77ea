/*
 * Lays out a chat line as a fixed-width name beside its stretching content, and offers a box that
 * indents other widgets by the same column width.
 */
#include "ui/ask/code_chat_line.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>

CodeChatLine::CodeChatLine(const QString& name, const QColor& colour, double column, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_name(new KitLabel(name, {.size = TypeScale::primary.size, .colour = colour}, this))
    , m_content(content)
{
    auto* row = bareRow(this, 0);
    m_name->setFixedWidth(qRound(columnWidth(column)));
    row->addWidget(m_name, 0, Qt::AlignTop);
    content->setParent(this);
    row->addWidget(content, 1, Qt::AlignTop);
}

// With a column of 62, a scaled size of 15 gives 62 * 15 / 13 = 71.5, which both callers round to
// 72 so their left edges agree.
double CodeChatLine::columnWidth(double column) { return column * scaleFontSize(13) / 13; }

QWidget* CodeChatLine::indented(QWidget* part, double column, int trailing, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(qRound(columnWidth(column)), 0, trailing, 0);
    row->setSpacing(0);
    row->addWidget(part);
    return box;
}
