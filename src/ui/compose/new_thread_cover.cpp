#include "ui/compose/new_thread_cover.h"

#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "ui/compose/new_thread_panel.h"
#include "ui/kit/surfaces.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Which panel a kind and repository make: another key, a fresh panel.
QString panelKey(const GHRepo& repo, const NewThread& kind)
{
    QString key = repo.fullName + QStringLiteral("·") + (kind.isPull() ? QStringLiteral("pull") : QStringLiteral("issue"));
    if (kind.head)
        key += u':' + *kind.head;
    return key;
}

}

NewThreadCover::NewThreadCover(Compose& compose, Session& session, Overlays& overlays, QWidget* parent)
    : QWidget(parent)
    , m_compose(compose)
    , m_session(session)
    , m_overlays(overlays)
{
    setObjectName(QStringLiteral("newThreadCover"));
    parent->installEventFilter(this);
    connect(&m_compose, &Compose::newThreadChanged, this, &NewThreadCover::refresh);
    refresh();
}

void NewThreadCover::refresh()
{
    const std::optional<NewThread>& kind = m_compose.newThread();
    const std::optional<GHRepo> repo = m_compose.targetRepo();
    // The panel's own buttons and keys close it: it goes once their event is handled.
    const auto drop = [this] {
        if (m_panel) {
            m_panel->hide();
            m_panel->deleteLater();
            m_panel = nullptr;
        }
    };
    if (!kind || !repo) {
        drop();
        m_panelKey.clear();
        hide();
        return;
    }
    const QString key = panelKey(*repo, *kind);
    if (!m_panel || key != m_panelKey) {
        drop();
        m_panelKey = key;
        m_panel = new NewThreadPanel(new NewThreadForm(m_compose, m_session, m_overlays, *kind, *repo), m_compose, this);
        m_panel->installEventFilter(this);
    }
    setGeometry(parentWidget()->rect());
    placePanel();
    m_panel->show();
    show();
    raise();
}

void NewThreadCover::placePanel()
{
    if (!m_panel)
        return;
    m_panel->adjustSize();
    const QSize size = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    m_panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool NewThreadCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (m_panel && watched == m_panel && event->type() == QEvent::LayoutRequest)
        placePanel();
    return QWidget::eventFilter(watched, event);
}

void NewThreadCover::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel || !m_panel->geometry().contains(event->position().toPoint()))
        m_compose.setNewThread(std::nullopt);
}

void NewThreadCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
    if (m_panel) {
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::shadow(painter, QRectF(m_panel->geometry()), 10, 30, QPointF(0, 12), QColor(0, 0, 0, 128));
    }
}

void NewThreadCover::resizeEvent(QResizeEvent*) { placePanel(); }
