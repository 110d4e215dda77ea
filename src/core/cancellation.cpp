/*
 * Keeps the fired flag and its signal in one heap object, so cancelling through one copy reaches
 * the others.
 */
#include "core/cancellation.h"

Cancellation::Cancellation()
    : m_state(std::make_shared<cancellation_detail::State>())
{
}

void Cancellation::cancel() const
{
    if (m_state->fired)
        return;
    // Set before the signal, so an action that checks isCancelled() or cancels again finds it
    // fired.
    m_state->fired = true;
    Q_EMIT m_state->cancelled();
}

bool Cancellation::isCancelled() const { return m_state->fired; }

QMetaObject::Connection Cancellation::onCancel(QObject* context, std::function<void()> action) const
{
    // An action connected after cancel() does not run.
    return QObject::connect(m_state.get(), &cancellation_detail::State::cancelled, context, std::move(action));
}
