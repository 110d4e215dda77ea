#include "ui/kit/later_content.h"

#include <QTimer>
#include <QVBoxLayout>

LaterContent::LaterContent(std::function<QWidget*()> make, QWidget* parent)
    : QWidget(parent)
    , m_make(std::move(make))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void LaterContent::paintEvent(QPaintEvent*)
{
    if (m_asked)
        return;
    m_asked = true;
    // After the frame: made inside the paint, it would hold the frame back.
    QTimer::singleShot(0, this, [this] { makeContent(); });
}

void LaterContent::makeContent()
{
    m_content = m_make();
    m_make = nullptr;
    if (!m_content)
        return;
    layout()->addWidget(m_content);
    m_content->show();
    // Focus given to the holder goes on to what it holds.
    setFocusProxy(m_content);
}
