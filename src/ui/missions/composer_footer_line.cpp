/*
 * Lays out agent, model, base branch and key hint in one row and trims the row to the width it
 * gets. A change of the state runs follow(), which refreshes the texts and then calls arrange(); a
 * resize calls arrange() alone. arrange() asks needed() about the wordier arrangements in turn and
 * falls back to the barest one.
 */
#include "ui/missions/composer_footer_line.h"

#include "missioncomposer/composer_state.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/composer_pickers.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr int sides = 22;
constexpr int leastGap = 8;

KitLabel* faintWords(const QString& text)
{
    return new KitLabel(text, {.size = TypeScale::detail.size, .colour = Palette::faint});
}

}

ComposerFooterLine::ComposerFooterLine(ComposerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setFixedHeight(28);
    // The row takes whatever width the panel gives and doesn't hold the panel open at its own
    // wish; arrange() deals with the shortage.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sides, 0, sides, 0);
    row->setSpacing(0);
    m_agentWord = faintWords(QStringLiteral("agent "));
    row->addWidget(m_agentWord);
    m_agent = ComposerPickers::agent(state);
    row->addWidget(m_agent);
    m_modelGroup = new QWidget;
    auto* model = bareRow(m_modelGroup, 0);
    m_modelWord = faintWords(QStringLiteral("  ·  model "));
    model->addWidget(m_modelWord);
    m_model = ComposerPickers::model(state);
    model->addWidget(m_model);
    row->addWidget(m_modelGroup);
    m_baseWord = faintWords(QStringLiteral("  ·  base "));
    row->addWidget(m_baseWord);
    m_branch =
        new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::soft, .elide = Qt::ElideMiddle});
    m_branch->setMinimumWidth(24);
    row->addWidget(m_branch, 0);
    row->addStretch(1);
    row->addSpacing(leastGap);
    m_keys = faintWords(QString());
    row->addWidget(m_keys);
    // Attached empty: follow() finds this tip as a child of the label and gives it the branch
    // name, which stays readable there when the label cuts it.
    attachTip(m_branch, QString());
    connect(&state, &ComposerState::changed, this, &ComposerFooterLine::follow);
    follow();
}

void ComposerFooterLine::follow()
{
    const std::optional<Agent> agent = m_state.agent();
    m_modelGroup->setVisible(agent && !agent->modelFlags.isEmpty());
    m_branch->setText(m_state.baseBranch());
    if (auto* tip = m_branch->findChild<TipHover*>())
        tip->setText(QStringLiteral("Branch: ") + m_state.baseBranch());
    m_keys->setText(m_state.footerKeyHint());
    // Comes last, since the model group's visibility and the new texts all count in the widths.
    arrange();
}

int ComposerFooterLine::needed(int variant) const
{
    const auto width = [](const QWidget* w) { return w->sizeHint().width(); };
    // The branch counts at its full length, though its label could shrink to 24.
    int total = 2 * sides + width(m_agent) + m_branch->fontMetrics().horizontalAdvance(m_branch->givenText());
    // Asks whether the group would show along with this row, so the answer also holds before the
    // window is on screen.
    if (m_modelGroup->isVisibleTo(this))
        total +=
            width(m_model) + (variant == 1 ? width(m_modelWord) : m_modelWord->fontMetrics().horizontalAdvance(u' '));
    total += variant == 1 ? width(m_agentWord) + width(m_baseWord)
                          : m_baseWord->fontMetrics().horizontalAdvance(QStringLiteral("  →  "));
    if (variant < 3)
        total += leastGap + width(m_keys);
    return total;
}

void ComposerFooterLine::arrange()
{
    int variant = 3;
    // If arrangement 1 needs 420 and 2 needs 330, a width of 350 picks 2; at 300 neither fits and
    // 3 stays.
    for (int v : {1, 2}) {
        if (needed(v) <= width()) {
            variant = v;
            break;
        }
    }
    m_variant = variant;
    m_agentWord->setVisible(variant == 1);
    // These two labels also hold the separators between the parts, so they get a shorter text
    // where the agent word is simply hidden.
    m_modelWord->setText(variant == 1 ? QStringLiteral("  ·  model ") : QStringLiteral(" "));
    m_baseWord->setText(variant == 1 ? QStringLiteral("  ·  base ") : QStringLiteral("  →  "));
    m_keys->setVisible(variant < 3);
}

void ComposerFooterLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ComposerFooterLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::white(0.03));
}
