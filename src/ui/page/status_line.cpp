/*
 * Rebuilds a column of labels from nothing at each call and keeps the same texts in a list, which
 * also decides whether the widget shows at all.
 */
#include "ui/page/status_line.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/page/empty_layout.h"

#include <QBoxLayout>

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, Spacing::roomy);
    m_column->setSpacing(Spacing::tight);
}

// This overload hides QWidget::show() for callers of the class, so the widget's visibility is set
// through setVisible() at the end.
void StatusLine::show(const Content& content)
{
    emptyLayout(m_column);
    m_texts.clear();
    if (content.leftQueue) {
        const QString text = QStringLiteral("Left the merge queue: ") + *content.leftQueue;
        auto* line = new KitLabel(text, {.size = TypeScale::detail.size, .colour = Palette::danger, .mono = false});
        line->setWordWrap(true);
        // Two lines at most: with a line spacing of 15 pixels the label stops at 30, however long
        // the reason is.
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2);
        m_column->addWidget(line);
        m_texts << text;
    } else if (!content.blockers.isEmpty()) {
        for (const MergeGate::Blocker& blocker : content.blockers) {
            // Made without a parent; addLayout() below hands the row and its labels to this
            // widget.
            auto* row = new QHBoxLayout;
            row->setSpacing(Spacing::base);
            row->addWidget(new KitLabel(QStringLiteral("●"),
                               {.size = TypeScale::mark.size, .colour = blocker.soft ? Palette::dim : Palette::warn}),
                0, Qt::AlignTop);
            auto* text =
                new KitLabel(blocker.text, {.size = TypeScale::detail.size, .colour = Palette::soft, .mono = false});
            text->setWordWrap(true);
            row->addWidget(text, 1);
            m_column->addLayout(row);
            m_texts << blocker.text;
        }
    } else if (content.hint) {
        m_column->addWidget(new KitLabel(*content.hint,
            {.size = TypeScale::detail.size,
                .colour = content.merged ? Palette::good : Palette::faint,
                .elide = Qt::ElideRight}));
        m_texts << *content.hint;
    }
    // Without texts the whole widget hides, so its bottom margin leaves no empty strip on the
    // page.
    setVisible(!m_texts.isEmpty());
}
