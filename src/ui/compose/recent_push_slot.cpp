#include "ui/compose/recent_push_slot.h"

#include "compose/compose.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "ui/compose/recent_push_banner.h"
#include "ui/kit/bind.h"
#include "ui/kit/spacing.h"

#include <QVBoxLayout>

RecentPushSlot::RecentPushSlot(Compose& compose, Navigation& navigation, ModelClock& clock, QWidget* parent)
    : QWidget(parent)
    , m_compose(compose)
    , m_navigation(navigation)
    , m_clock(clock)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, Spacing::wide);
    layout->setSpacing(0);
    connect(&m_compose, &Compose::recentPushesChanged, this, &RecentPushSlot::refresh);
    watch(this, m_navigation.changes(), Navigation::Change::listTab, [this] { refresh(); });
    refresh();
}

void RecentPushSlot::refresh()
{
    // A click on the banner may be what changed the pushes: it goes once the
    // click is handled.
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    const ListTab tab = m_navigation.listTab();
    const bool offered = tab == ListTab::waiting || tab == ListTab::pulls || tab == ListTab::issues;
    const QList<RecentPush>& pushes = m_compose.recentPushes();
    // Empty, the slot takes no room; hiding it before it has a parent would
    // make it a window of its own.
    if (!offered || pushes.isEmpty()) {
        layout()->setContentsMargins(0, 0, 0, 0);
        setFixedHeight(0);
        return;
    }
    layout()->setContentsMargins(0, 0, 0, Spacing::wide);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    m_banner = new RecentPushBanner(m_compose, pushes.first(), int(pushes.size() - 1), m_clock.now());
    layout()->addWidget(m_banner);
}
