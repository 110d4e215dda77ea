/*
 * Puts a mission's status and its counts side by side. refresh reads both from the MissionFace and
 * passes them to the status head and the label. The mission isn't kept or watched, so the owner
 * must call refresh again when it changes.
 */
#include "ui/missions/mission_state_line.h"

#include "agents/mission_face.h"
#include "missions/mission_column_words.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/mission_status_head.h"

#include <QBoxLayout>

namespace {

using StatusKind = MissionFace::Status::Kind;

// With no default case, a compiler that warns about switches can point out a kind added later. The
// two live kinds are listed for that reason; refresh gives them the dim colour itself and doesn't
// ask here.
QColor missionStateLineStatusColour(StatusKind kind)
{
    switch (kind) {
    case StatusKind::stopped:
        return Palette::dim;
    case StatusKind::failed:
        return Palette::danger;
    case StatusKind::done:
    case StatusKind::published:
    case StatusKind::preparing:
    case StatusKind::running:
        break;
    }
    return Palette::good;
}

}

MissionStateLine::MissionStateLine(QWidget* parent)
    : QWidget(parent)
    , m_head(new MissionStatusHead(
          {.size = TypeScale::primary.size, .spinner = Palette::dim, .dot = false, .spinnerGap = 10}))
    , m_counts(
          new KitLabel(QString(), {.size = TypeScale::primary.size, .colour = Palette::faint, .elide = Qt::ElideRight}))
{
    auto* line = bareRow(this, 10);
    m_head->setObjectName(QStringLiteral("stateLead"));
    m_counts->setObjectName(QStringLiteral("stateCounts"));
    line->addWidget(m_head);
    // The counts take the width the head leaves and are cut with "…" when it is too small; the
    // head keeps its full size.
    line->addWidget(m_counts, 1);
}

void MissionStateLine::refresh(const MissionFace& mission)
{
    const StatusKind kind = mission.status().kind;
    const bool live = kind == StatusKind::preparing || kind == StatusKind::running;
    // A status title goes in lower case, so "Failed" reads "failed". The same word is given to
    // stateCounts below.
    const QString word =
        live ? MissionColumnWords::working(mission.agent().name, mission.planning()) : mission.statusTitle().toLower();
    m_head->setStatus(live, word, live ? Palette::dim : missionStateLineStatusColour(kind));
    m_counts->setText(MissionColumnWords::stateCounts(
        mission.changedFiles().size(), mission.added(), mission.removed(), mission.cost(), word));
}

QString MissionStateLine::text() const
{
    const QString counts = m_counts->givenText();
    // The separator appears only with counts: "done" alone stays "done", and with counts "x" it
    // becomes "done · x".
    return counts.isEmpty() ? m_head->word() : m_head->word() + QStringLiteral(" · ") + counts;
}
