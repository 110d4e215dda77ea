/*
 * Shows the list of missions and batches on the left and one page for the current choice on the
 * right. Nearly all changes lead to refresh(), which reads the missions, the batches and the
 * navigation, rebuilds the row items, marks the selection and lets showPane() swap the page if its
 * kind or id has changed. Pressing a row does not touch the widgets: it writes to the mission
 * list, whose change signal comes back to refresh(). The painted list reads the items by index
 * through Rows, so it has to be reloaded after they change.
 */
#include "ui/missions/missions_screen.h"

#include "agents/mission_face.h"
#include "batches/batches.h"
#include "core/spawn.h"
#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "missions/mission_section.h"
#include "model/confirm_request.h"
#include "model/drop_state.h"
#include "model/feature_gate.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/overlays.h"
#include "ui/batches/batch_composer.h"
#include "ui/batches/batch_list.h"
#include "ui/batches/batch_view.h"
#include "ui/kit/bind.h"
#include "ui/kit/empty_pane.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_header.h"
#include "ui/kit/list_rows.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/painted_list.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_paint_context.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/shell_shortcuts.h"
#include "ui/shell/split_screen.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// The one spelling of a mission's id on this screen. Row keys, the selected key, menu ids and
// anchors are compared as text, so they all have to come from here to match.
QString idText(const MissionFace& mission) { return mission.id().toString(QUuid::WithoutBraces).toUpper(); }

// "+ new mission … Ctrl+J": opens the composer, as the menu's New Mission does.
PlainButton* makeNewMissionButton(MissionComposer& composer)
{
    auto* button = new PlainButton(10, 0, 36);
    button->setObjectName(QStringLiteral("newMission"));
    button->row()->setContentsMargins(Spacing::loose, 0, Spacing::roomy, 0);
    // Painted: the fixed-pitch faces have no full-width plus.
    auto* plus = new PlainButton([] { return QSize(14, 14); },
        [](QPainter& painter, const QRectF& frame) {
            Icons::paint(painter, frame, QStringLiteral("plus"), scaleFontSize(12.5), Palette::text);
        },
        [] {});
    plus->setObjectName(QStringLiteral("newMissionPlus"));
    plus->setFixedWidth(14);
    button->add(plus);
    button->add(new KitLabel(QStringLiteral("new mission"), {.size = TypeScale::body.size, .colour = Palette::soft}));
    button->addStretch(8);
    // The same text stands on the button and in its tip, so both follow the shortcut table.
    const QString keys = ShellShortcuts::text(ShellShortcuts::missions);
    button->add(new KitLabel(keys, {.size = TypeScale::body.size, .colour = Palette::faint}));
    button->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
        if (hover)
            Surfaces::fill(painter, rect, 6, Palette::white(0.03));
    });
    attachTip(button, QStringLiteral("Start a mission"), keys);
    // With the composer as context the connection ends when either the button or the composer
    // goes, so the captured reference is not used after that.
    QObject::connect(button, &PlainButton::clicked, &composer, [&composer] { composer.open(); });
    return button;
}

// "missions in one place": where missions live, switched here until a
// settings screen offers it. Off, each repository shows them in a side panel.
PlainButton* makeOnePlaceSwitch(Navigation& navigation)
{
    const QString words = QStringLiteral("missions in one place");
    auto* button = new PlainButton(
        [words] {
            // The fixed part adds up to 32, which is where the painter starts the words: 12 before
            // the box, 12 for the box and 8 between. Words 140.3 wide thus make 172.3, rounded up
            // to 173. A change to the offsets in one place needs the same change in the other.
            return QSize(
                int(std::ceil(12 + 2 + 8 + 10 + QFontMetricsF(TypeScale::detail.font()).horizontalAdvance(words))), 30);
        },
        [&navigation, words](QPainter& painter, const QRectF& frame) {
            // Painted from the setting itself and not from the button's checked state, so the box
            // cannot disagree with the navigation.
            const bool on = navigation.onePlaceSetting();
            const QColor colour = on ? Palette::soft : Palette::faint;
            const QRectF box(frame.left() + 12, frame.top(), 12, frame.height());
            Icons::paint(
                painter, box, on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 10, colour);
            painter.setFont(TypeScale::detail.font());
            painter.setPen(colour);
            painter.drawText(frame.adjusted(12 + 12 + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, words);
        },
        [&navigation] { navigation.setOnePlaceSetting(!navigation.onePlaceSetting()); });
    button->setObjectName(QStringLiteral("onePlaceSwitch"));
    button->setText(words);
    // A checkable button flips its own state when clicked; follow below then sets it to what the
    // setting really is.
    button->setCheckable(true);
    // The tip is made without words because they depend on the setting; follow fills them in.
    TipHover* tip = attachTip(button, QString());
    // Brings the checked state, the tip and the painting in line with the setting. A click merely
    // flips the setting, so a switch made elsewhere takes the same path as one made here.
    const auto follow = [button, tip, &navigation] {
        button->setChecked(navigation.onePlaceSetting());
        tip->setText(navigation.onePlaceSetting()
                ? QStringLiteral("Missions live here, and new ones open in a sheet")
                : QStringLiteral("Each repository shows its missions in a panel beside it"));
        button->update();
    };
    bind(button, navigation.changes(), Navigation::Change::onePlaceSetting, follow);
    return button;
}

// What the pane shows while the organisation has switched missions off.
QWidget* makeOffNotice()
{
    auto* notice = new QWidget;
    notice->setObjectName(QStringLiteral("missionsOff"));
    auto* column = new QVBoxLayout(notice);
    column->setSpacing(Spacing::base);
    // This stretch and the equal one at the end share the spare height, which keeps the two texts
    // in the middle.
    column->addStretch(1);
    auto* title = new KitLabel(QStringLiteral("Missions are off."),
        {.size = TypeScale::title.size, .weight = QFont::Medium, .colour = Palette::text, .mono = false});
    auto* line = new KitLabel(QStringLiteral("Your organization turned them off in Quillmore."),
        {.size = TypeScale::primary.size, .colour = Palette::dim});
    for (KitLabel* text : {title, line}) {
        text->setObjectName(QStringLiteral("missionsOffText"));
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return notice;
}

}

// The list's rows: a section's header or a mission.
class MissionsScreen::Rows : public ListRows {
public:
    // A header has a word and no mission; a mission row has a mission, no word and no room above.
    // The pointer is neither owned nor guarded: the destroyed handler in MissionsScreen::watch()
    // takes the item out before the list can read it again.
    struct Item {
        MissionFace* mission = nullptr; // none: a section's header
        QString word;
        int above = 0; // room above a header's word
    };

    explicit Rows(MissionsScreen& screen)
        : m_screen(screen)
    {
    }

    // Filled by refresh() and trimmed when a mission is destroyed. Both places reload the list
    // afterwards, as the row numbers it holds may no longer fit.
    QList<Item> items;
    bool sectioned = false;

    qsizetype count() const override { return items.size(); }
    // Keyed by the mission and not by the row number, so the selection stays with its mission when
    // rows move between sections.
    QString key(qsizetype row) const override { return items[row].mission ? idText(*items[row].mission) : QString(); }
    double height(qsizetype row, double) const override
    {
        const Item& item = items[row];
        return item.mission ? MissionRowView::height : item.above + headerHeight() + headerBelow;
    }
    void paint(QPainter& painter, qsizetype row, const RowPaintContext& context) const override
    {
        const Item& item = items[row];
        if (item.mission) {
            MissionRowView::paint(painter, *item.mission, sectioned, context.selected, context);
            return;
        }
        painter.setFont(headerFont());
        painter.setPen(Palette::faint);
        // Starts below the room above and is one line high, which leaves headerBelow free
        // underneath. These parts have to match the sum in height(), or the word would run into
        // the next row.
        const QRect word(int(context.rect.left()) + 12, int(context.rect.top()) + item.above,
            int(context.rect.width()) - 12, headerHeight());
        painter.drawText(word, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.word);
    }
    bool selectable(qsizetype row) const override { return items[row].mission; }
    void activate(qsizetype row, int) override
    {
        if (MissionFace* mission = items[row].mission)
            m_screen.select(*mission);
    }
    QString menuId(qsizetype row) const override
    {
        return items[row].mission ? QStringLiteral("mission:") + idText(*items[row].mission) : QString();
    }
    QList<DropItem> menu(qsizetype row) const override
    {
        return items[row].mission ? m_screen.rowMenu(*items[row].mission) : QList<DropItem>{};
    }
    // A header's word is fixed, whereas a mission's row is painted and spoken with the current
    // time.
    bool movesWithTime(qsizetype row) const override { return items[row].mission; }
    RowAccess access(qsizetype row, const QDateTime& now) const override
    {
        // Headers are announced as headings, so the sections can be told apart from the missions
        // without seeing them.
        const Item& item = items[row];
        if (!item.mission)
            return {item.word, RowAccess::Role::heading};
        return {MissionRowView::spokenText(*item.mission, sectioned, now), RowAccess::Role::item};
    }

private:
    static constexpr int headerBelow = 4;
    static QFont headerFont() { return TypeScale::caption.font(); }
    // Measured on each call, so the row height and the painted word agree even after the caption
    // font has changed size.
    static int headerHeight() { return QFontMetrics(headerFont()).height(); }

    MissionsScreen& m_screen;
};

// The order of the steps matters at the end: refresh() uses the header, both lists, the two
// buttons, the pane's layout and, by way of watch(), m_missionsMoved. It therefore has to run
// after all of them are made.
MissionsScreen::MissionsScreen(Services services, PageMaker makePage, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_makePage(std::move(makePage))
{
    setObjectName(QStringLiteral("missionsScreen"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, Spacing::broad, 0, 0);
    columnLayout->setSpacing(Spacing::loose);
    m_header = new ListHeader({QStringLiteral("Missions")});
    columnLayout->addWidget(m_header);

    m_batchList = new BatchList({m_services.batches, m_services.missions, m_services.navigation, m_services.overlays});
    columnLayout->addWidget(m_batchList);

    m_rows = std::make_unique<Rows>(*this);
    m_list = new PaintedList;
    m_list->setObjectName(QStringLiteral("missionRows"));
    m_list->setAccessibleName(QStringLiteral("Missions"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take no selection of their own: a press shows a mission.
    m_list->setKeyboardSelection(false);
    m_newMission = makeNewMissionButton(m_services.composer);
    m_list->setHeader(m_newMission);
    // The list just borrows the rows: m_rows owns them, which is why the destructor has to detach
    // them.
    m_list->setRows(m_rows.get());
    // Times in the rows move on by the second, without any change in the missions to announce it.
    m_list->tickEvery(1000);
    columnLayout->addWidget(m_list, 1);
    m_onePlace = makeOnePlaceSwitch(m_services.navigation);
    columnLayout->addWidget(m_onePlace);
    columnLayout->addSpacing(Spacing::snug);

    auto* pane = new QWidget;
    m_pane = new QVBoxLayout(pane);
    m_pane->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SplitScreen(m_services.repositories, m_services.navigation, m_services.missions, false, column, pane));

    // Carries a single flag, 1, which watch() notes whenever a mission's change may move its row;
    // the handler answers with refresh(). The leading colons pick the free function, since the
    // plain name would find this class's own watch().
    m_missionsMoved = new ChangeCoalescer(this);
    ::watch(this, *m_missionsMoved, ChangeCoalescer::Flags(1), [this] { refresh(); });
    MissionList& missions = m_services.missions;
    using ListChange = MissionList::Change;
    ::watch(this, missions.changes(), ListChange::missions | ListChange::selectedMission | ListChange::missionsPane,
        [this] { refresh(); });
    ::watch(this, m_services.navigation.changes(), Navigation::Change::onePlaceSetting, [this] { refresh(); });
    Batches& batches = m_services.batches;
    // The braced list works because the three signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto changed : {&Batches::batchesChanged, &Batches::selectedBatchChanged, &Batches::newBatchChanged})
        connect(&batches, changed, this, [this] { refresh(); });
    // An item that gets its mission takes that mission out of the list.
    connect(&batches, &Batches::batchChanged, this, [this] { refresh(); });
    refresh();
}

QString MissionsScreen::rowAnchor(const MissionFace& mission)
{
    return QStringLiteral("mission-row-") + idText(mission);
}

MissionsScreen::~MissionsScreen()
{
    // The list goes with the screen's children, after the rows it reads.
    m_list->setRows(nullptr);
}

// Works out frames and layouts from the list's present geometry and time. Headers are left out, so
// positions here are not row numbers: with a header at row 0, the first mission is entry 0 here
// but row 1 in the list.
QList<MissionsScreen::ShownRow> MissionsScreen::rows() const
{
    QList<ShownRow> shown;
    for (qsizetype row = 0; row < m_rows->items.size(); ++row) {
        MissionFace* mission = m_rows->items[row].mission;
        if (!mission)
            continue;
        const QRect frame = m_list->rowRect(row).toRect();
        shown.append({mission, m_list->selectedRow() == row, frame,
            MissionRowView::layout(*mission, m_rows->sectioned, frame.width(), m_list->now())});
    }
    return shown;
}

QStringList MissionsScreen::sectionHeaders() const
{
    QStringList words;
    for (const Rows::Item& item : m_rows->items) {
        if (!item.mission)
            words.append(item.word);
    }
    return words;
}

// Starts from the models each time and carries nothing over, so it can follow any change. The pane
// comes last, because it needs the listed missions and the shown one worked out on the way.
void MissionsScreen::refresh()
{
    const Navigation& navigation = m_services.navigation;
    const bool comingSoon = navigation.isComingSoon(AppSection::missions);
    const bool sectioned = MissionListing::sectioned(navigation.onePlaceSetting(), comingSoon);
    const Batches& batches = m_services.batches;
    // The ids of the batches' missions go in so that those missions stay out of the rows; they are
    // reached through their batch.
    const QList<MissionFace*> listed =
        MissionListing::listed(m_services.missions.faces(), batches.missionIds(), sectioned);

    const MissionListing::HeaderCount count =
        MissionListing::headerCount(listed, int(batches.batches().size()), batches.runningCount());
    m_header->setContent({QStringLiteral("Missions"), count.count, count.word, std::nullopt, count.highlight});
    // The button goes when the setting is off, but the switch stays, being the way to turn it on
    // again. The margins below ask isHidden(), which follows this call even while the screen
    // itself is not on show.
    m_newMission->setVisible(navigation.onePlaceSetting() && !comingSoon);
    m_onePlace->setVisible(!comingSoon);

    // The first header sits close under the top, or under the batches.
    QList<Rows::Item> items;
    for (const MissionListing::Entry& entry : MissionListing::entries(listed, sectioned)) {
        // An entry that opens a section yields two items, its header and then its mission, so
        // three missions in two sections make five rows. The list has a first mission here, since
        // the entries are made from it.
        if (entry.header)
            items.append(
                {nullptr, MissionListing::sectionWord(*entry.header), entry.mission == listed.first() ? 2 : 14});
        items.append({entry.mission, {}, 0});
        watch(entry.mission);
    }
    m_rows->items = items;
    m_rows->sectioned = sectioned;
    MissionFace* shown = MissionListing::shownMission(listed, m_services.missions.selectedMission());
    const bool missionsPane = m_services.missions.missionsPane() == MissionsPane::missions;
    // The batch list is told to show its batch when the pane is set to batches or no mission is
    // listed. The line below selects a mission's row just while the pane is set to missions, so a
    // batch on show does not leave a mission marked too.
    m_batchList->setShowsBatch(!missionsPane || listed.isEmpty());
    m_list->setSelectedKey(missionsPane && shown ? idText(*shown) : QString());
    // The first entry sits as far under the new-mission control, or under the top, as it always did.
    m_list->setMargins({.top = m_newMission->isHidden() ? 4.0 : 7.0, .spacing = 3, .bottom = 17});
    // Set before the reload, so the rows are laid out and painted with the present time and not
    // that of the last tick.
    m_list->setNow(OverlayLayer::clockFor(m_list).now());
    m_list->reload();
    showPane(listed, shown, comingSoon);
}

// Called for every listed mission on each refresh, so m_watched keeps the connections to one set
// per mission. A mission that leaves the list stays watched until it is destroyed and needs no new
// connections if it returns.
void MissionsScreen::watch(MissionFace* mission)
{
    if (m_watched.contains(mission))
        return;
    m_watched.insert(mission);
    // A change of section moves the row; the rest only repaints it.
    using Change = MissionFace::Change;
    ::watch(this, mission->changes(),
        Change::status | Change::times | Change::diff | Change::pullRequest | Change::uncommitted | Change::plan,
        [this] { m_missionsMoved->note(ChangeCoalescer::Flags(1)); });
    ::watch(this, mission->changes(), Change::agent, [this] {
        // A change of agent moves no row, so a repaint with the present time is enough and the
        // rows are not rebuilt.
        m_list->setNow(OverlayLayer::clockFor(m_list).now());
        m_list->viewport()->update();
    });
    // The signal comes from QObject's destructor, when the mission's own part is already gone. The
    // pointer may be compared here but not called. Dropping it from m_watched also matters because
    // a later mission could get the same address and would otherwise go unwatched.
    connect(mission, &QObject::destroyed, this, [this, mission] {
        m_watched.remove(mission);
        // Gone before the list heard of it: its row goes at once.
        if (m_rows->items.removeIf([mission](const Rows::Item& item) { return item.mission == mission; }) > 0)
            m_list->reload();
    });
}

// Swaps the page only when its kind or id differs from the one on show. Refreshes come often, and
// rebuilding the same page would throw away its folds and scroll position.
void MissionsScreen::showPane(const QList<MissionFace*>& listed, MissionFace* shown, bool comingSoon)
{
    const MissionListing::Pane kind = MissionListing::pane({
        .missionsOff = missionsManagedOff(),
        .comingSoon = comingSoon,
        .newBatch = m_services.batches.newBatch(),
        .preferred = m_services.missions.missionsPane(),
        .listed = int(listed.size()),
        .batches = int(m_services.batches.batches().size()),
    });
    const Batches& batches = m_services.batches;
    Batch* batch = nullptr;
    if (kind == MissionListing::Pane::batch) {
        // No batch may be selected, or the selected id may no longer exist; the first batch then
        // stands in. first() needs a list that is not empty, which rests on pane() choosing a
        // batch only when the count passed to it is above zero.
        batch = batches.batchWithId(batches.selectedBatch());
        if (!batch)
            batch = batches.batches().first();
    }
    // The off, new-batch and empty panes share the null id, so the test below compares the kind as
    // well. Going from one mission to another keeps the kind and changes the id.
    const QUuid id = kind == MissionListing::Pane::mission ? shown->id() : batch ? batch->id() : QUuid();
    if (m_paneWidget && kind == m_paneKind && id == m_paneMission)
        return;
    if (m_paneWidget) {
        // The page may be the one asking (its own delete): it goes once that is done.
        m_paneWidget->hide();
        m_paneWidget->deleteLater();
    }
    m_paneKind = kind;
    m_paneMission = id;
    // The old page can still be in the layout at this point, waiting for its deferred delete;
    // being hidden it takes no room, so the new one fills the pane.
    m_paneWidget = makePane(kind, shown, batch);
    m_pane->addWidget(m_paneWidget);
}

// Makes a fresh widget for the caller to put into the pane's layout. shown has to be set for the
// mission kind and batch for the batch kind, as each is dereferenced in its own case.
QWidget* MissionsScreen::makePane(MissionListing::Pane kind, MissionFace* shown, Batch* batch)
{
    switch (kind) {
    case MissionListing::Pane::off:
        return makeOffNotice();
    case MissionListing::Pane::newBatch:
        return BatchComposer::make(
            m_services.batches, m_services.missions, m_services.repositories, m_services.overlays);
    case MissionListing::Pane::mission:
        // Without a page maker this case ends in the plain widget at the bottom, so showPane() has
        // something to add either way.
        if (m_makePage)
            return m_makePage(*shown);
        break;
    case MissionListing::Pane::batch:
        return new BatchView({m_services.batches, m_services.missions}, *batch);
    case MissionListing::Pane::empty:
        break;
    }
    return new QWidget;
}

// Both writes are needed: with a batch on show, a new selection alone would leave the pane on the
// batch. The widgets follow by way of refresh().
void MissionsScreen::select(MissionFace& mission)
{
    m_services.missions.setSelectedMission(mission.id());
    m_services.missions.setMissionsPane(MissionsPane::missions);
}

QList<DropItem> MissionsScreen::rowMenu(MissionFace& mission)
{
    DropItem item;
    item.title = QStringLiteral("Delete…");
    // An active mission keeps the entry, greyed and with the reason beside it, but gets no action.
    if (MissionList::isActive(mission)) {
        item.disabled = true;
        item.detail = QStringLiteral("stop it first");
    } else {
        // The action runs when the entry is picked, and by then the screen or the mission may be
        // gone, so both are held by guarded pointers and tested.
        item.action = [screen = QPointer(this), guarded = QPointer(&mission)] {
            if (screen && guarded)
                screen->confirmDelete(*guarded);
        };
    }
    return {item};
}

// Deletes nothing itself: it hands a question to the overlays, and the deletion runs from the
// request's action.
void MissionsScreen::confirmDelete(MissionFace& mission)
{
    auto request = std::make_shared<ConfirmRequest>();
    request->title = QStringLiteral("Delete this mission?");
    request->subject = mission.title();
    request->warning = mission.deleteWarning();
    request->message = mission.deleteDetail();
    request->confirm = QStringLiteral("delete");
    request->destructive = true;
    request->anchor = rowAnchor(mission);
    // Ties the request's anchor name to the mission's row, found by key, so the question belongs
    // to that row and not to a fixed position.
    m_list->anchorAtRow(*request->anchor, idText(mission));
    // Holds the mission list and not the screen, so the answer still works once the screen has
    // gone; the list has to outlive the request. The mission may disappear while the question is
    // open, in which case nothing is done.
    request->action = [missions = &m_services.missions, guarded = QPointer(&mission)] {
        if (guarded)
            spawn(missions->deleteMission(guarded), missions, QStringLiteral("deleting a mission"));
    };
    m_services.overlays.setConfirm(request);
}
