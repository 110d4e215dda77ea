/*
 * Keeps the row true to the login item by reading the entry back after each change, rather than
 * assuming the change took effect.
 */
#include "onboarding/login_row_state.h"

#include "platform/login_item.h"

LoginRowState::LoginRowState(LoginItem& item, QObject* parent)
    : QObject(parent)
    , m_item(item)
    , m_on(item.isEnabled())
{
}

void LoginRowState::toggle()
{
    m_error = m_item.setEnabled(!m_on);
    m_on = m_item.isEnabled();
    Q_EMIT changed();
}

void LoginRowState::reset()
{
    m_error.reset();
    m_on = m_item.isEnabled();
    Q_EMIT changed();
}
