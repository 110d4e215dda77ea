#include "ui/missions/mission_state_line.h"

#include "agents/mission.h"
#include "missions/mission_column_words.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spinner.h"

#include <QBoxLayout>

namespace {

using Kind = Mission::Status::Kind;

QColor statusColour(Kind kind)
{
    switch (kind) {
    case Kind::stopped: return Palette::dim;
    case Kind::failed: return Palette::danger;
    case Kind::done:
    case Kind::published:
    case Kind::preparing:
    case Kind::running: break;
    }
    return Palette::good;
}

}

MissionStateLine::MissionStateLine(QWidget* parent)
    : QWidget(parent)
    , m_spinner(new Spinner)
    , m_lead(new KitLabel(QString(), {.size = 13, .colour = Palette::dim}))
    , m_counts(new KitLabel(QString(), {.size = 13, .colour = Palette::faint, .elide = Qt::ElideRight}))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    m_spinner->setFont(monoFont(13));
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    m_spinner->setPalette(colours);
    m_lead->setObjectName(QStringLiteral("stateLead"));
    m_counts->setObjectName(QStringLiteral("stateCounts"));
    line->addWidget(m_spinner);
    line->addWidget(m_lead);
    line->addWidget(m_counts, 1);
}

void MissionStateLine::refresh(const Mission& mission)
{
    const Kind kind = mission.status().kind;
    const bool live = kind == Kind::preparing || kind == Kind::running;
    m_spinner->setVisible(live);
    if (live) {
        m_lead->setText(MissionColumnWords::working(mission.agent().name, mission.planning()));
        m_lead->setColour(Palette::dim);
    } else {
        m_lead->setText(mission.statusTitle().toLower());
        m_lead->setColour(statusColour(kind));
    }
    m_counts->setText(MissionColumnWords::stateCounts(mission.changedFiles().size(), mission.added(),
                                                      mission.removed(), mission.cost()));
}

QString MissionStateLine::text() const
{
    return m_lead->givenText() + QStringLiteral(" · ") + m_counts->givenText();
}
