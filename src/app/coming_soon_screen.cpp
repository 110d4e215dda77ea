/*
 * Shows a fixed heading for one section and, below it, a list of clickable rows that depends on
 * the data. The constructor lays out the heading once and leaves an empty inner layout; showRows()
 * empties and refills that layout whenever the repositories, the selected one or the missions
 * change. Clicks act straight on the navigation or the mission list, or open a web page.
 */
#include "app/coming_soon_screen.h"

#include "agents/mission.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "model/section_gate.h"
#include "model/showcase.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/shell/command_row.h"
#include "ui/shell/shell_shortcuts.h"

#include <QVBoxLayout>

namespace {

// The button is the context of its own connection, so the action goes with it when showRows()
// deletes the row. A shortcut given as `detail` is only displayed; the key itself is bound in
// AppMenus.
QWidget* commandButton(const QString& key, const QString& label, const QString& detail, std::function<void()> action)
{
    auto* button = new PlainButton(0);
    button->setFixedWidth(380);
    button->add(new CommandRow(key, label, detail), 1);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

} // namespace

ComingSoonScreen::ComingSoonScreen(
    Navigation& navigation, Repositories& repositories, MissionList& missions, AppSection section, QWidget* parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_repositories(repositories)
    , m_missions(missions)
    , m_section(section)
{
    setObjectName(QStringLiteral("comingSoon"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch();
    column->addWidget(
        new KitLabel(QStringLiteral("coming soon"), {12, QFont::Normal, Palette::accent}), 0, Qt::AlignHCenter);
    column->addWidget(
        new KitLabel(title(section), {.size = 22, .weight = QFont::Medium, .colour = Palette::text, .mono = false}), 0,
        Qt::AlignHCenter);
    column->addWidget(new KitLabel(comingSoonTagline(section), {.size = 13, .colour = Palette::dim, .mono = false}), 0,
        Qt::AlignHCenter);
    // The column's own spacing of 8 is added to this 14, which makes a gap of 22 above the rows.
    column->addSpacing(22 - 8);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(3);
    column->addLayout(m_rows);
    column->setAlignment(m_rows, Qt::AlignHCenter);
    column->addStretch();

    bind(this,
        {{repositories.changes(), Repositories::Change::repos | Repositories::Change::selectedRepo},
            {missions.changes(), MissionList::Change::missions}},
        [this] { showRows(); });
}

std::optional<QUuid> ComingSoonScreen::latestMission(const QList<Mission*>& missions)
{
    const Mission* latest = nullptr;
    for (const Mission* mission : missions) {
        // Strictly later, so a tie keeps the earlier entry: of starts at 9:00, 10:00 and 10:00 the
        // second is chosen.
        if (!latest || mission->startedAt() > latest->startedAt())
            latest = mission;
    }
    return latest ? std::optional(latest->id()) : std::nullopt;
}

void ComingSoonScreen::showRows()
{
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here, the widget first because it is reached through the item.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Navigation& navigation = m_navigation;
    m_rows->addWidget(commandButton(QStringLiteral("←"), QStringLiteral("back to the inbox"),
        ShellShortcuts::text(QKeySequence(Qt::CTRL | Qt::Key_1)), [&navigation] {
            navigation.setSection(AppSection::inbox);
            navigation.setShowWelcome(false);
        }));
    const QList<Mission*>& missions = m_missions.missions();
    if (m_section == AppSection::missions && !missions.isEmpty()) {
        MissionList& list = m_missions;
        // The count is fixed when the row is made, but the mission is picked at the click, from
        // the list as it is then.
        m_rows->addWidget(commandButton(QStringLiteral("›"), QStringLiteral("your missions so far"),
            QString::number(missions.size()), [&list] { list.setSelectedMission(latestMission(list.missions())); }));
    }
    const QList<GHRepo>& repos = m_repositories.repos();
    if (m_section == AppSection::code && !repos.isEmpty()) {
        // The first repository stands in when the selected one is not in the list, or none is
        // selected.
        GHRepo repo = repos.first();
        for (const GHRepo& candidate : repos) {
            if (m_repositories.selectedRepo() == candidate.fullName)
                repo = candidate;
        }
        // The address is captured by value, so the row doesn't depend on the repository list
        // staying as it is.
        m_rows->addWidget(commandButton(QStringLiteral("↗"), gitHubRowLabel(repo.name),
            ShellShortcuts::text(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)),
            [url = repo.htmlUrl] { openExternal(url); }));
    }
}
