/*
 * Builds the column of header, scrolled cards and composer, and keeps it in step with the
 * repositories and missions. Change signals don't touch the widgets themselves: they go through
 * scheduleSync, which turns a burst into one sync. There the cards are matched to missions by id,
 * the stack is refilled, and m_follow then decides whether to scroll. Two places move the bar to
 * the end, the range handler in the constructor and scrollToEnd, and m_scrolling holds the first
 * back while an animation runs. The constructor syncs last, since sync uses the widgets made
 * before it.
 */
#include "ui/missions/mission_panel.h"

#include "missioncomposer/mission_composer.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/missions/composer_view.h"
#include "ui/missions/mission_thread.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr int headerHeight = 76;
constexpr double headerSize = TypeScale::detail.size;
constexpr double earlierSize = TypeScale::secondary.size;

// The header's row, with the rule along its bottom edge.
class PanelTop final : public QWidget {
public:
    explicit PanelTop(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(headerHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::rule);
    }
};

QWidget* makeEmptyState(QWidget* parent)
{
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("panelEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 60, 0, 0);
    column->setSpacing(Spacing::base);
    auto* title = new TextBlock(
        QStringLiteral("no missions yet"), {monoFont(headerSize), Palette::dim, 0, 0, Qt::AlignHCenter}, empty);
    auto* line = new TextBlock(
        QStringLiteral("describe an outcome below. an agent on this computer works on it in its own branch."),
        {monoFont(headerSize), Palette::faint, 3, 0, Qt::AlignHCenter}, empty);
    line->setWrapWidth(240);
    column->addWidget(title);
    column->addWidget(line);
    return empty;
}

}

MissionPanel::MissionPanel(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("missionPanel"));
    // A reader, and the walk, tell the panel shown from hidden by it.
    setAccessibleName(QStringLiteral("Missions panel"));
    m_column = bareColumn(this, 0);

    auto* top = new PanelTop(this);
    auto* topRow = new QHBoxLayout(top);
    // The bottom margin of 1 keeps the label off the pixel row where PanelTop paints its rule,
    // leaving 75 of the 76 pixels to the label.
    topRow->setContentsMargins(Spacing::generous, 0, Spacing::generous, 1);
    topRow->setSpacing(Spacing::base);
    m_header =
        new KitLabel(QString(), {headerSize, QFont::Normal, Palette::text, true, 0, false, Qt::ElideMiddle}, top);
    m_headerTip = attachTip(m_header, QString());
    topRow->addWidget(m_header, 1);
    m_column->addWidget(top);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is only hidden: it still holds the value and range that following and scrollToEnd
    // work with.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width and at least its height, which gives the stretches in
    // m_stack room to push short content up or down.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* contentColumn = bareColumn(content, 0);
    auto* stackHolder = new QWidget(content);
    m_stack = new QVBoxLayout(stackHolder);
    m_stack->setContentsMargins(Spacing::ample, Spacing::broad, Spacing::ample, Spacing::broad);
    m_stack->setSpacing(Spacing::wide);
    contentColumn->addWidget(stackHolder);
    auto* end = new QWidget(content);
    end->setObjectName(QStringLiteral("panel-end"));
    end->setFixedHeight(1);
    contentColumn->addWidget(end);
    m_scroll->setWidget(content);
    // setWidget turns the fill on; the panel's own background shows through.
    content->setAutoFillBackground(false);
    m_column->addWidget(m_scroll, 1);

    m_empty = makeEmptyState(stackHolder);
    m_earlier = new PlainButton(6, 0, 0, stackHolder);
    m_earlier->setObjectName(QStringLiteral("earlierMissions"));
    m_earlierCount = new KitLabel(QString(), {earlierSize, QFont::Normal, Palette::dim});
    m_earlier->add(m_earlierCount);
    m_earlier->add(new KitLabel(QStringLiteral("· open in Missions →"), {earlierSize, QFont::Normal, Palette::faint}));
    m_earlier->addStretch(0);
    attachTip(m_earlier, QStringLiteral("Every mission, with its log and diff"), QStringLiteral("Ctrl+2"));
    connect(m_earlier, &QAbstractButton::clicked, this, [this] {
        Navigation& navigation = m_services.composer.navigation;
        m_services.composer.missions.setSelectedMission(std::nullopt);
        navigation.setSection(AppSection::missions);
        navigation.setShowWelcome(false);
    });

    QScrollBar* bar = m_scroll->verticalScrollBar();
    // valueChanged comes for moves by hand and by code alike, so the steps of an animation are
    // reported to m_follow too.
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_follow.geometryChanged(value, m_scroll->viewport()->height(), m_scroll->widget()->height());
    });
    // While following, the end stays in view as the content grows: the panel
    // opens at the end, and a card that grows keeps its last lines in sight.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        // A running animation reads the maximum at each step and so catches up with growth by
        // itself; a jump here would cut it short.
        if (m_follow.following() && !m_scrolling)
            bar->setValue(maximum);
    });

    Repositories& repositories = m_services.composer.repositories;
    MissionList& missions = m_services.composer.missions;
    watch(this, repositories.changes(), Repositories::Change::repos | Repositories::Change::selectedRepo,
        [this] { scheduleSync(); });
    // A change of the list can bring missions that nobody watches yet, so the watches are renewed
    // along with the sync.
    watch(this, missions.changes(), MissionList::Change::missions, [this] {
        watchMissions();
        scheduleSync();
    });
    watchMissions();
    sync();
}

// Drops the old connections before making new ones; a mission that stays in the list would
// otherwise be connected once more at each change.
void MissionPanel::watchMissions()
{
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    for (MissionFace* mission : m_services.composer.missions.missions()) {
        using Change = MissionFace::Change;
        m_watches.append(watch(this, mission->changes(),
            Change::status | Change::log | Change::followUps | Change::diff | Change::plan | Change::uncommitted
                | Change::pullRequest,
            [this] { scheduleSync(); }));
    }
}

void MissionPanel::scheduleSync()
{
    if (m_syncPending)
        return;
    m_syncPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before sync runs, so a change raised during the sync schedules another one and
        // isn't lost.
        m_syncPending = false;
        sync();
    });
}

// Works from the current state alone and may run at any time, however little has changed. Without
// a repository the name is empty and there is no composer.
void MissionPanel::sync()
{
    const std::optional<GHRepo> repo = m_services.composer.repositories.currentRepo();
    const QString repoName = repo ? repo->fullName : QString();
    m_header->setText(MissionPanelState::headerLabel(repo));
    m_headerTip->setText(MissionPanelState::headerTip(repo));

    // Sync also runs on each mission change, so the composer is replaced only when the
    // repository's name differs or there is none yet. Going from a repository to none deletes it
    // and makes no other.
    if (!m_composer || repoName != m_repoName) {
        delete m_composer;
        if (repo) {
            m_composer = new ComposerView(m_services.composer, ComposerState::Place::panel, *repo, nullptr, this);
            m_column->addWidget(m_composer);
        }
    }
    m_repoName = repoName;

    const QList<MissionFace*> all = MissionPanelState::missionsOf(m_services.composer.missions.faces(), repo);
    const QList<MissionFace*> shown = MissionPanelState::shown(all);
    // With 7 missions of which 3 are shown, hidden is 4 and the button appears; with all shown it
    // is 0 and the button hides.
    const qsizetype hidden = all.size() - shown.size();

    m_empty->setVisible(all.isEmpty());
    m_earlier->setVisible(hidden > 0);
    m_earlierCount->setText(MissionPanelState::earlierText(hidden));

    // Cards stay with their mission's id, so a card keeps its fold.
    QHash<QUuid, QPointer<MissionThread>> kept;
    for (MissionFace* mission : shown) {
        // Taking the card out of m_threads leaves there only the cards of missions no longer
        // shown. With cards A, B, C and missions B, C, D, the cards B and C move over, D is made,
        // and A remains to be deleted below.
        QPointer<MissionThread> thread = m_threads.take(mission->id());
        if (!thread) {
            const MissionThreadVerbs::Services verbs{m_services.composer.missions, m_services.composer.composer,
                m_services.composer.navigation, m_services.composer.overlays, m_services.composer.gate,
                m_services.opener};
            thread = new MissionThread(mission, m_services.composer.missions, verbs, m_stack->parentWidget());
        }
        kept.insert(mission->id(), thread);
    }
    for (const QPointer<MissionThread>& gone : std::as_const(m_threads))
        delete gone;
    m_threads = kept;

    // Deletes the layout's items, not the widgets, which belong to the holder and are added again
    // below. The old stretches go with them, or they would pile up at each sync.
    while (QLayoutItem* item = m_stack->takeAt(0))
        delete item;
    if (all.isEmpty()) {
        // Here the stretch comes after the text, so the empty state sits at the top.
        m_stack->addWidget(m_empty);
        m_stack->addStretch(1);
    } else {
        // The cards sit at the end, above the composer, as in a conversation.
        m_stack->addStretch(1);
    }
    // Added in both cases, above the oldest card; while hidden it takes no room.
    m_stack->addWidget(m_earlier);
    for (MissionFace* mission : shown)
        m_stack->addWidget(m_threads.value(mission->id()));

    // Asked only after the cards are in place, with the repository's name among the inputs.
    const MissionPanelState::Following::Scroll scroll =
        m_follow.update({MissionPanelState::changeKeys(shown), shown.size(), repoName});
    if (scroll != MissionPanelState::Following::Scroll::none)
        scrollToEnd(scroll == MissionPanelState::Following::Scroll::animated);
}

void MissionPanel::scrollToEnd(bool animated)
{
    // New cards widen the bar's range only once the layout has run, so the scroll waits a turn of
    // the event loop to see the new maximum.
    QTimer::singleShot(0, this, [this, animated] {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Two animations would pull the same bar at once.
        if (m_scrolling)
            m_scrolling->stop();
        if (!animated) {
            bar->setValue(bar->maximum());
            return;
        }
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(200);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        // The start is fixed but the maximum is read anew at each step. From 100 with a maximum of
        // 300, halfway is 200; if the content grows to a maximum of 400, halfway is 250 and the
        // end is 400.
        const int from = bar->value();
        connect(animation, &QVariantAnimation::valueChanged, this, [bar, from](const QVariant& progress) {
            bar->setValue(from + qRound((bar->maximum() - from) * progress.toDouble()));
        });
        m_scrolling = animation;
        // Deleting the animation when it stops empties the QPointer m_scrolling, which lets the
        // range handler take over again.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

void MissionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each side, a one-pixel line runs along the middle of the edge pixels
    // and stays sharp.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, card, 14, Palette::white(0.025));
    Surfaces::outline(painter, card, 14, Palette::white(0.07));
}

QString MissionPanel::headerText() const { return m_header->givenText(); }

// Asks relative to the panel, so the answer holds even while the panel itself is hidden.
bool MissionPanel::showsEmptyState() const { return m_empty->isVisibleTo(this); }

QString MissionPanel::earlierShown() const { return m_earlierCount->givenText(); }

// Read from the layout because the hash m_threads has no order. A stretch has no widget, and the
// cast of null gives null, so it is skipped.
QList<MissionThread*> MissionPanel::threads() const
{
    QList<MissionThread*> list;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (auto* thread = qobject_cast<MissionThread*>(m_stack->itemAt(i)->widget()))
            list.append(thread);
    }
    return list;
}
