/*
 * Keeps a row of icon buttons in step with a list of actions and paints the rounded backdrop
 * behind them. The "more" dropdown is made once in the constructor and stays last; setActions
 * rebuilds the buttons in front of it whenever the list differs. A click goes through the stored
 * m_run with the button's id, which is also its object name. Busy changes from the overlays reach
 * the buttons through applyBusy.
 */
#include "ui/page/action_box.h"

#include "model/overlays.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/hover_icon.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/tip_hover.h"

#include <QBoxLayout>
#include <QPainter>

ActionBox::ActionBox(Overlays& overlays, std::function<QList<DropItem>()> menu, QWidget* parent)
    : QWidget(parent)
    , m_overlays(overlays)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(Spacing::hair, Spacing::hair, Spacing::hair, Spacing::hair);
    m_row->setSpacing(Spacing::hair);
    auto* more = new Dropdown(QStringLiteral("more"), new HoverIcon(QStringLiteral("ellipsis")), std::move(menu));
    more->setAlign(DropAlign::trailing);
    attachTip(more, QStringLiteral("More"), std::nullopt, true);
    m_row->addWidget(more, 0, Qt::AlignVCenter);
    connect(&m_overlays, &Overlays::busyChanged, this, &ActionBox::applyBusy);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActionBox::setActions(const QList<HeaderAction>& actions, std::function<void(const QString&)> run)
{
    // Stored before the equality check, so an unchanged list still gets the new callback; the
    // click handlers read m_run when clicked, not when connected.
    m_run = std::move(run);
    if (actions == m_actions)
        return;
    m_actions = actions;
    // The buttons are made anew: the keyboard stays on the one of the same id.
    QString focused;
    for (const QAbstractButton* button : m_buttons) {
        if (button->hasFocus())
            focused = button->objectName();
    }
    // Deleting the widgets also takes them out of m_row, which leaves "more" as the only item, at
    // index 0.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int at = 0;
    for (const HeaderAction& action : actions) {
        auto* button = new HoverIcon(action.symbol, action.danger, action.primary);
        button->setObjectName(action.id);
        button->setAccessibleName(action.label);
        attachTip(button, action.help, HeaderActions::actionKey(action.id));
        confirmAnchor(button, {QStringLiteral("action-") + action.id});
        connect(button, &QAbstractButton::clicked, this, [this, id = action.id] {
            if (m_run)
                m_run(id);
        });
        // Counting up from 0 puts the buttons in list order and pushes "more" along: with three
        // actions they take 0 to 2 and "more" ends at 3.
        m_row->insertWidget(at++, button, 0, Qt::AlignVCenter);
        m_buttons << button;
        if (action.id == focused) {
            // A child added to a visible parent starts out hidden, and a hidden widget can't take
            // the focus at once.
            button->show();
            button->setFocus(Qt::TabFocusReason);
        }
    }
    // New buttons start enabled, so a rebuild during a busy spell has to hold them back here;
    // busyChanged may not fire again until it ends.
    applyBusy();
}

QStringList ActionBox::shownIds() const
{
    QStringList ids;
    for (const HeaderAction& action : m_actions)
        ids << action.id;
    return ids;
}

QAbstractButton* ActionBox::button(const QString& id) const
{
    for (QAbstractButton* button : m_buttons)
        if (button->objectName() == id)
            return button;
    return nullptr;
}

void ActionBox::applyBusy()
{
    for (QAbstractButton* button : m_buttons)
        button->setEnabled(!m_overlays.busy());
}

void ActionBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white(0.03));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
