#include "ui/missions/missions_screen.h"

#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/mission_composer.h"
#include "missions/mission_list.h"
#include "missions/mission_section.h"
#include "model/feature_gate.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "platform/defaults.h"
#include "ui/compose/painted_button.h"
#include "ui/kit/bind.h"
#include "ui/kit/confirm_anchor.h"
#include "ui/kit/confirm_request.h"
#include "ui/kit/drop_menu.h"
#include "ui/kit/drop_state.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/palette.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/missions/mission_row_view.h"
#include "ui/shell/plain_button.h"
#include "ui/shell/shell_shortcuts.h"
#include "ui/shell/split_screen.h"

#include <QBoxLayout>
#include <QPointer>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace {

const QString offKey = QStringLiteral("DisableMissions");

QString idText(const Mission& mission) { return mission.id().toString(QUuid::WithoutBraces).toUpper(); }

// "+ new mission … Ctrl+J": opens the composer, as the menu's New Mission does.
PlainButton* makeNewMissionButton(MissionComposer& composer)
{
    auto* button = new PlainButton(10, 0, 36);
    button->setObjectName(QStringLiteral("newMission"));
    button->row()->setContentsMargins(12, 0, 10, 0);
    // Painted: the fixed-pitch faces have no full-width plus.
    auto* plus = new PaintedButton([] { return QSize(14, 14); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("plus"), scaleFontSize(12.5), Palette::text);
        },
        [] {});
    plus->setObjectName(QStringLiteral("newMissionPlus"));
    plus->setFixedWidth(14);
    button->add(plus);
    button->add(new KitLabel(QStringLiteral("new mission"), {.size = 12.5, .colour = Palette::soft}));
    button->addStretch(8);
    const QString keys = ShellShortcuts::text(ShellShortcuts::missions);
    button->add(new KitLabel(keys, {.size = 12.5, .colour = Palette::faint}));
    button->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
        if (hover)
            Surfaces::fill(painter, rect, 6, Palette::white(0.03));
    });
    attachTip(button, QStringLiteral("Start a mission"), keys);
    QObject::connect(button, &PlainButton::clicked, &composer, [&composer] { composer.open(); });
    return button;
}

// "missions in one place": where missions live, switched here until a
// settings screen offers it. Off, each repository shows them in a side panel.
PaintedButton* makeOnePlaceSwitch(Navigation& navigation)
{
    const QString words = QStringLiteral("missions in one place");
    auto* button = new PaintedButton(
        [words] {
            return QSize(int(std::ceil(12 + 2 + 8 + 10 + QFontMetricsF(monoFont(12)).horizontalAdvance(words))), 30);
        },
        [&navigation, words](QPainter& painter, const QRectF& frame) {
            const bool on = navigation.onePlaceSetting();
            const QColor colour = on ? Palette::soft : Palette::faint;
            const QRectF box(frame.left() + 12, frame.top(), 12, frame.height());
            Icons::paint(painter, box, on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 10,
                colour);
            painter.setFont(monoFont(12));
            painter.setPen(colour);
            painter.drawText(frame.adjusted(12 + 12 + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, words);
        },
        [&navigation] { navigation.setOnePlaceSetting(!navigation.onePlaceSetting()); });
    button->setObjectName(QStringLiteral("onePlaceSwitch"));
    TipHover* tip = attachTip(button, QString());
    const auto follow = [button, tip, &navigation] {
        tip->setText(navigation.onePlaceSetting()
                ? QStringLiteral("Missions live here, and new ones open in a sheet")
                : QStringLiteral("Each repository shows its missions in a panel beside it"));
        button->update();
    };
    follow();
    QObject::connect(&navigation, &Navigation::onePlaceSettingChanged, button, follow);
    return button;
}

// What the pane shows while the organisation has switched missions off.
QWidget* makeOffNotice()
{
    auto* notice = new QWidget;
    notice->setObjectName(QStringLiteral("missionsOff"));
    auto* column = new QVBoxLayout(notice);
    column->setSpacing(8);
    column->addStretch(1);
    auto* title = new KitLabel(QStringLiteral("Missions are off."),
        {.size = 22, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    auto* line = new KitLabel(
        QStringLiteral("Your organization turned them off in Quillmore."), {.size = 13, .colour = Palette::dim});
    for (KitLabel* text : {title, line}) {
        text->setObjectName(QStringLiteral("missionsOffText"));
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return notice;
}

}

MissionsScreen::MissionsScreen(Services services, PageMaker makePage, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_makePage(std::move(makePage))
{
    setObjectName(QStringLiteral("missionsScreen"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 18, 0, 0);
    columnLayout->setSpacing(12);
    m_header = new ListHeader({QStringLiteral("Missions")});
    columnLayout->addWidget(m_header);

    auto* scroll = new QScrollArea;
    scroll->setFrameStyle(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 20);
    stack->setSpacing(3);
    m_newMission = makeNewMissionButton(m_services.composer);
    stack->addWidget(m_newMission);
    stack->addSpacing(4);
    m_entries = new QVBoxLayout;
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(3);
    stack->addLayout(m_entries);
    stack->addStretch(1);
    scroll->setWidget(content);
    columnLayout->addWidget(scroll, 1);
    m_onePlace = makeOnePlaceSwitch(m_services.navigation);
    columnLayout->addWidget(m_onePlace);
    columnLayout->addSpacing(6);

    auto* pane = new QWidget;
    m_pane = new QVBoxLayout(pane);
    m_pane->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SplitScreen(m_services.repositories, m_services.navigation, m_services.missions, false,
        column, pane));

    MissionList& missions = m_services.missions;
    using ListChange = MissionList::Change;
    watch(this, missions.changes(), ListChange::missions | ListChange::selectedMission | ListChange::missionsPane,
        [this] { refresh(); });
    watch(this, m_services.navigation.changes(), Navigation::Change::onePlaceSetting, [this] { refresh(); });
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        if (key == offKey)
            refresh();
    });
    refresh();
}

QString MissionsScreen::rowAnchor(const Mission& mission) { return QStringLiteral("mission-row-") + idText(mission); }

QList<MissionRowView*> MissionsScreen::rows() const
{
    QList<MissionRowView*> shown;
    for (int i = 0; i < m_entries->count(); ++i) {
        if (auto* row = qobject_cast<MissionRowView*>(m_entries->itemAt(i)->widget()))
            shown.append(row);
    }
    return shown;
}

QStringList MissionsScreen::sectionHeaders() const
{
    QStringList words;
    for (const QWidget* header : m_sectionHeaders)
        words.append(static_cast<const KitLabel*>(header)->givenText());
    return words;
}

void MissionsScreen::refresh()
{
    const Navigation& navigation = m_services.navigation;
    const bool comingSoon = navigation.isComingSoon(AppSection::missions);
    const bool sectioned = MissionListing::sectioned(navigation.onePlaceSetting(), comingSoon);
    const QList<Mission*> listed = MissionListing::listed(m_services.missions.missions(), {}, sectioned);

    const MissionListing::HeaderCount count = MissionListing::headerCount(listed, 0, 0);
    m_header->setContent({QStringLiteral("Missions"), count.count, count.word, std::nullopt, count.highlight});
    m_newMission->setVisible(navigation.onePlaceSetting() && !comingSoon);
    m_onePlace->setVisible(!comingSoon);

    while (QLayoutItem* item = m_entries->takeAt(0))
        delete item;
    qDeleteAll(m_sectionHeaders);
    m_sectionHeaders.clear();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it.key())) {
            ++it;
        } else {
            it.value()->hide();
            it.value()->deleteLater();
            it = m_rows.erase(it);
        }
    }

    Mission* shown = MissionListing::shownMission(listed, m_services.missions.selectedMission());
    const bool missionsPane = m_services.missions.missionsPane() == MissionsPane::missions;
    for (const MissionListing::Entry& entry : MissionListing::entries(listed, sectioned)) {
        if (entry.header) {
            // Batches would stand above the first header; without them it sits close under the top.
            auto* header = new KitLabel(
                MissionListing::sectionWord(*entry.header), {.size = 11, .colour = Palette::faint});
            header->setObjectName(QStringLiteral("missionSectionHeader"));
            header->setContentsMargins(12, entry.mission == listed.first() ? 2 : 14, 0, 4);
            m_entries->addWidget(header);
            m_sectionHeaders.append(header);
        }
        MissionRowView* row = rowFor(entry.mission, sectioned);
        row->setOn(missionsPane && entry.mission == shown);
        m_entries->addWidget(row);
    }
    showPane(listed, shown, comingSoon);
}

MissionRowView* MissionsScreen::rowFor(Mission* mission, bool sectioned)
{
    if (MissionRowView* row = m_rows.value(mission)) {
        row->setSectioned(sectioned);
        return row;
    }
    auto* row = new MissionRowView(*mission, sectioned);
    m_rows.insert(mission, row);
    confirmAnchor(row, {rowAnchor(*mission)});
    QPointer<Mission> guarded(mission);
    attachDropMenu(row, QStringLiteral("mission:") + idText(*mission), [this, guarded] {
        return guarded ? rowMenu(*guarded) : QList<DropItem> {};
    });
    connect(row, &PlainButton::clicked, this, [this, mission] { select(*mission); });
    // A change of section moves the row.
    using Change = Mission::Change;
    watch(this, mission->changes(),
        Change::status | Change::times | Change::diff | Change::pullRequest | Change::uncommitted | Change::plan,
        [this] { refresh(); });
    connect(mission, &QObject::destroyed, this, [this, mission] { delete m_rows.take(mission); });
    return row;
}

void MissionsScreen::showPane(const QList<Mission*>& listed, Mission* shown, bool comingSoon)
{
    const MissionListing::Pane kind = MissionListing::pane({
        .missionsOff = missionsManagedOff(),
        .comingSoon = comingSoon,
        .newBatch = false,
        .preferred = m_services.missions.missionsPane(),
        .listed = int(listed.size()),
        .batches = 0,
    });
    const QUuid id = kind == MissionListing::Pane::mission ? shown->id() : QUuid();
    if (m_paneWidget && kind == m_paneKind && id == m_paneMission)
        return;
    if (m_paneWidget) {
        // The page may be the one asking (its own delete): it goes once that is done.
        m_paneWidget->hide();
        m_paneWidget->deleteLater();
    }
    m_paneKind = kind;
    m_paneMission = id;
    m_paneWidget = makePane(kind, shown);
    m_pane->addWidget(m_paneWidget);
}

QWidget* MissionsScreen::makePane(MissionListing::Pane kind, Mission* shown)
{
    switch (kind) {
    case MissionListing::Pane::off:
        return makeOffNotice();
    case MissionListing::Pane::newBatch:
        return new EmptyPane({
            .title = QStringLiteral("No missions yet"),
            .message = QStringLiteral("An agent works on one of your repositories in a working copy of its own, "
                                      "and you review what it changed."),
            .lastSync = {},
            .action = EmptyContext::Action {QStringLiteral("new mission"),
                [composer = &m_services.composer] { composer->open(); }},
            .showsSync = false,
        });
    case MissionListing::Pane::mission:
        if (m_makePage)
            return m_makePage(*shown);
        break;
    case MissionListing::Pane::batch:
    case MissionListing::Pane::empty:
        break;
    }
    return new QWidget;
}

void MissionsScreen::select(Mission& mission)
{
    m_services.missions.setSelectedMission(mission.id());
    m_services.missions.setMissionsPane(MissionsPane::missions);
}

QList<DropItem> MissionsScreen::rowMenu(Mission& mission)
{
    DropItem item;
    item.title = QStringLiteral("Delete…");
    if (MissionList::isActive(mission)) {
        item.disabled = true;
        item.detail = QStringLiteral("stop it first");
    } else {
        item.action = [screen = QPointer(this), guarded = QPointer(&mission)] {
            if (screen && guarded)
                screen->confirmDelete(*guarded);
        };
    }
    return {item};
}

void MissionsScreen::confirmDelete(Mission& mission)
{
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Delete this mission?");
    request->subject = mission.title();
    request->warning = mission.deleteWarning();
    request->message = mission.deleteDetail();
    request->confirm = QStringLiteral("delete");
    request->destructive = true;
    request->anchor = rowAnchor(mission);
    request->action = [missions = &m_services.missions, guarded = QPointer(&mission)] {
        if (guarded)
            spawn(missions->deleteMission(guarded), missions, QStringLiteral("deleting a mission"));
    };
    m_services.overlays.setConfirm(request);
}
