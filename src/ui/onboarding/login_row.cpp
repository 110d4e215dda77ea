/*
 * Shows the login setting as a toggle row with an error line beneath it. A click only asks the
 * state to toggle; the box changes when the state's changed signal leads to refresh, so a refused
 * change leaves it showing what the state says.
 */
#include "ui/onboarding/login_row.h"

#include "onboarding/login_row_state.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/type_scale.h"
#include "ui/onboarding/checklist_row.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>

LoginRow::LoginRow(LoginRowState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout* column = bareColumn(this, 2);

    // Starts empty, as refresh fills it; the toggle row displays it, and the pointer is kept for
    // that.
    m_box = ShellText::mono({}, TypeScale::body.size, Palette::text);
    m_box->setObjectName(QStringLiteral("loginBox"));
    PlainButton* row = checklistToggle(QStringLiteral("open at login"), m_box);
    row->setObjectName(QStringLiteral("loginRow"));
    connect(row, &QAbstractButton::clicked, &m_state, &LoginRowState::toggle);
    column->addWidget(row);

    m_error = new KitLabel({}, {.size = TypeScale::secondary.size, .colour = Palette::danger, .elide = Qt::ElideRight});
    m_error->setObjectName(QStringLiteral("loginError"));
    column->addWidget(m_error);

    // Bound last, because refresh uses both labels and the layout.
    bind(this, &m_state, &LoginRowState::changed, [this] { refresh(); });
}

void LoginRow::refresh()
{
    setChecklistBox(m_box, m_state.on());
    const std::optional<QString>& error = m_state.error();
    m_error->setText(error.value_or(QString()));
    ShellText::setShown(m_error, error.has_value());
    // The 6 points below exist only with an error, so the row takes no extra height without one.
    layout()->setContentsMargins(0, 0, 0, error ? 6 : 0);
}
