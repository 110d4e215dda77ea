/*
 * Sets a speaker's name beside a column of views that grows downwards. The name is held at the
 * top, so it stays level with the first view however many follow.
 */
#include "ui/changes/changes_claude_line.h"

#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ChangesClaudeLine::ChangesClaudeLine(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(new KitLabel(name, {.size = TypeScale::body.size, .colour = Palette::good}, this))
    , m_column(new QVBoxLayout)
{
    auto* row = bareRow(this, 10);
    row->addWidget(m_name, 0, Qt::AlignTop);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Spacing::roomy);
    row->addLayout(m_column, 1);
}

void ChangesClaudeLine::add(QWidget* view, Qt::Alignment align)
{
    // The line becomes the view's parent and deletes it with itself.
    view->setParent(this);
    m_column->addWidget(view, 0, align);
}
