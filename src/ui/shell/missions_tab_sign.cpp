/*
 * Shows the state of the missions as a small row that is emptied and filled again on each change
 * the watch reports. The counts come from MissionActivity, which also words the tip, so sign and
 * tip agree.
 */
#include "ui/shell/missions_tab_sign.h"

#include "missions/mission_list.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/mission_activity.h"
#include "ui/shell/mission_watch.h"
#include "ui/shell/pulse_dot.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

// The still amber dot of a waiting plan.
class PlanDot : public QWidget {
public:
    PlanDot() { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::warn);
        painter.drawEllipse(QRectF(rect()));
    }
};

}

MissionsTabSign::MissionsTabSign(MissionList& missions, QWidget* parent)
    : QWidget(parent)
    , m_missions(missions)
    , m_tip(attachTip(this, QString()))
{
    // Installs the layout that refresh takes from layout() and uses unchecked, so it has to come
    // before the first refresh.
    bareRow(this, 5);
    connect(new MissionWatch(missions, this), &MissionWatch::changed, this, &MissionsTabSign::refresh);
    refresh();
}

void MissionsTabSign::refresh()
{
    const MissionActivity activity = MissionActivity::of(m_missions.faces());
    QLayout* row = layout();
    // Deleting a layout item does not delete its widget, so both are deleted; otherwise old dots
    // would stay behind as children.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (activity.active >= 1) {
        row->addWidget(new PulseDot);
        m_shown = QStringLiteral("pulse");
        // One mission gives the dot alone and "pulse"; three give the dot, a 3 and "pulse 3".
        if (activity.active != 1) {
            row->addWidget(ShellText::mono(QString::number(activity.active), TypeScale::caption.size, Palette::dim));
            m_shown += QStringLiteral(" %1").arg(activity.active);
        }
    } else if (activity.planWaiting >= 1) {
        row->addWidget(new PlanDot);
        m_shown = QStringLiteral("plan");
    } else {
        m_shown.clear();
    }
    m_tip->setText(activity.tipText());
    ShellText::setShown(this, !m_shown.isEmpty());
}
