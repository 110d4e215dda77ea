/*
 * Rebuilds a column of blocker rows on each call to setBlockers and hides the whole widget when
 * there are none. blockerList supplies the sentences, the steps and the closing remainder line;
 * the code here turns them into widgets. The buttons of the current rows are also kept in a list,
 * so that a change of the busy state reaches them together. A click hands its step to runNextStep
 * with the stored page, verbs and gate.
 */
#include "ui/replies/next_step_footer.h"

#include "model/overlays.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr double textSize = TypeScale::detail.size;
}

NextStepFooter::NextStepFooter(Overlays& overlays, const FeatureGate& gate, NextStepVerbs verbs, QWidget* parent)
    : QWidget(parent)
    , m_overlays(overlays)
    , m_gate(gate)
    , m_verbs(std::move(verbs))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, Spacing::roomy);
    m_column->setSpacing(Spacing::tight);
    bind(this, &overlays, &Overlays::busyChanged, [this] {
        for (StyledButton* button : m_buttons)
            button->setEnabled(!m_overlays.busy());
    });
}

void NextStepFooter::clear()
{
    // A row's button may be the one whose click led here.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Deletion waits for the event loop, so without hiding, the old rows could still show
            // beside the new ones.
            row->hide();
            row->deleteLater();
        }
        // takeAt gives up ownership of the layout item, which is separate from the widget it held.
        delete item;
    }
    // Emptied with the rows, so the busy handler cannot reach a deleted button.
    m_buttons.clear();
}

void NextStepFooter::setBlockers(const QList<MergeGate::Blocker>& blockers, const NextStepPage& page)
{
    clear();
    m_page = page;
    const BlockerList list = blockerList(blockers, page);
    for (const BlockerRow& row : list.rows) {
        auto* line = new QWidget;
        line->setMinimumHeight(24);
        auto* layout = bareRow(line, 8);
        auto* glyph = new KitLabel(row.soft ? QStringLiteral("●") : QStringLiteral("✕"),
            {.size = textSize, .colour = row.soft ? Palette::dim : Palette::danger});
        glyph->setFixedWidth(12);
        glyph->setAlignment(Qt::AlignCenter);
        layout->addWidget(glyph);
        auto* text = new KitLabel(row.text, {.size = textSize, .colour = Palette::dim, .elide = Qt::ElideRight});
        // Lets the row become narrower than its sentence, which is then elided; the tip holds it
        // in full.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        attachTip(text, row.text);
        layout->addWidget(text, 1);
        layout->addSpacing(Spacing::base);
        if (row.step) {
            auto* button = new StyledButton(row.step->label, MiniButtonStyle{MiniButtonStyle::Tone::plain});
            // The signal reports later changes only, so a row built during a running action must
            // start out disabled.
            button->setEnabled(!m_overlays.busy());
            // The step is copied because the list is local, while the page is read from the member
            // at click time.
            connect(button, &QAbstractButton::clicked, this,
                [this, step = *row.step] { runNextStep(step, m_page, m_verbs, m_gate); });
            layout->addWidget(button);
            m_buttons.append(button);
        }
        m_column->addWidget(line);
    }
    if (list.more) {
        auto* more = new QWidget;
        auto* indent = new QHBoxLayout(more);
        indent->setContentsMargins(Spacing::generous, 0, 0, 0);
        indent->addWidget(new KitLabel(*list.more, {.size = textSize, .colour = Palette::faint}));
        m_column->addWidget(more);
    }
    setVisible(!list.rows.isEmpty());
}
