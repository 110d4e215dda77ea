/*
 * Builds the title and the wrapped fact cells at the head of a mission's page from the live
 * mission. The constructor sets the title once and ties the mission's agent, log and times changes
 * to rebuild(), which replaces the whole fact box when its key differs from the last one. That key
 * covers the agent, the model and the first start, so the other facts and the relative age are
 * read anew along with one of those. Without a mission the title stays empty and no fact box is
 * made.
 */
#include "ui/missions/mission_upper_sections.h"

#include "agents/mission_face.h"
#include "agents/model_names.h"
#include "core/text_shortening.h"
#include "records/relative_time.h"
#include "missions/mission_page_texts.h"
#include "model/model_clock.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fact_cell.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wrap_box.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

KitLabel* factText(const QString& text, const QColor& colour)
{
    return new KitLabel(text, {.size = TypeScale::detail.size, .colour = colour});
}

// The first log entry wins over startedAt(), which counts only while the log is empty, so entries
// appended later leave the date as it is.
QDateTime firstStart(const MissionFace& mission)
{
    return mission.log().isEmpty() ? mission.startedAt() : mission.log().first().at;
}

}

MissionUpperSections::MissionUpperSections(MissionFace* mission, QWidget* parent)
    : QWidget(parent)
    , m_mission(mission)
    , m_title(new QLabel)
{
    auto* column = bareColumn(this, 18);
    m_title->setFont(TypeScale::title.font());
    m_title->setWordWrap(true);
    // Shown as written: by default QLabel guesses the format and could render a title that looks
    // like markup as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette colours = m_title->palette();
    colours.setColor(QPalette::WindowText, Palette::text);
    m_title->setPalette(colours);
    // Room for two lines, rounded up so a fractional line height does not shave the second one: a
    // spacing of 21.3 gives 42.6 and a limit of 43.
    m_title->setMaximumHeight(int(std::ceil(QFontMetricsF(m_title->font()).lineSpacing() * 2)));
    column->addWidget(m_title);
    if (mission) {
        m_title->setText(mission->title());
        watch(this, mission->changes(),
            MissionFace::Change::agent | MissionFace::Change::log | MissionFace::Change::times, [this] { rebuild(); });
    }
    rebuild();
}

QList<QPair<QString, QString>> MissionUpperSections::shownFacts() const { return m_shown; }

void MissionUpperSections::rebuild()
{
    // The pointer clears itself when the mission is destroyed; facts already built then stay as
    // they are.
    if (!m_mission)
        return;
    const MissionFace& mission = *m_mission;
    const QDateTime started = firstStart(mission);
    // Line breaks keep the three parts apart, a missing model counts as an empty part, and
    // milliseconds tell apart two starts within one second.
    const QString key =
        mission.agent().id + u'\n' + mission.model().value_or(QString()) + u'\n' + started.toString(Qt::ISODateWithMs);
    if (m_facts && key == m_key)
        return;
    m_key = key;
    // Deleting the box also takes it out of the layout, together with the cells inside it; on the
    // first build the pointer is null and nothing happens.
    delete m_facts;
    m_facts = new WrapBox(30, 14);
    m_shown.clear();
    static_cast<QVBoxLayout*>(layout())->addWidget(m_facts);

    // Cell and m_shown entry are added together, so the list for tests keeps the order and wording
    // of the cells.
    auto add = [this](const QString& label, QWidget* content, const QString& value, const QString& tip) {
        auto* cell = new FactCell(label, content);
        if (!tip.isEmpty())
            attachTip(cell, tip);
        m_facts->add(cell);
        m_shown.append({label, value});
    };

    const QString repo = MissionPageTexts::repoName(mission);
    add(QStringLiteral("repository"), factText(repo, Palette::soft), repo, mission.repo().fullName);

    const QString base = MissionPageTexts::base(mission);
    auto* branchRow = new QWidget;
    auto* row = bareRow(branchRow, 6);
    // The row shows shortened paths; the tip below gets both names in full.
    const QString branch = shortenPath(mission.branch());
    const QString into = shortenPath(base);
    row->addWidget(factText(branch, Palette::dim));
    row->addWidget(factText(QStringLiteral("→"), Palette::faint));
    row->addWidget(factText(into, Palette::soft));
    add(QStringLiteral("branch"), branchRow, branch + QStringLiteral(" → ") + into,
        mission.branch() + QStringLiteral(" → ") + base);

    add(QStringLiteral("agent"), factText(mission.agent().id, Palette::soft), mission.agent().id, mission.agent().name);
    if (const std::optional<QString>& model = mission.model()) {
        const QString name = modelDisplayName(*model);
        add(QStringLiteral("model"), factText(name, Palette::soft), name, *model);
    }
    const QString age = relativeTimeLong(started.toUTC().toString(Qt::ISODate), OverlayLayer::clockFor(this).now());
    add(QStringLiteral("started"), factText(age, Palette::soft), age, QString());
}
