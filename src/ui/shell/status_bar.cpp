/*
 * Rebuilds the whole line from its sources at every change instead of updating parts in place.
 * Changes from the repositories, the mission watch and the two setters all run rebuild, which
 * empties the layout, decides whether anything is worth showing and adds fresh items: missions and
 * sync failure on the left, rate limit, sync line and update on the right. Between rebuilds,
 * tickers keep the running time and the sync age current. Clicks act on the mission list and the
 * navigation, or go out as a signal for the update.
 */
#include "ui/shell/status_bar.h"

#include "agents/mission_face.h"
#include "missions/mission_list.h"
#include "model/model_clock.h"
#include "model/navigation.h"
#include "model/repositories.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/shell/mission_activity.h"
#include "ui/shell/mission_watch.h"
#include "ui/shell/shell_shortcuts.h"
#include "ui/shell/shell_text.h"
#include "ui/shell/sync_warning.h"
#include "ui/shell/time_texts.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr double textSize = TypeScale::secondary.size;

KitLabel* text(const QString& words, const QColor& colour) { return ShellText::mono(words, textSize, colour); }

}

StatusBar::StatusBar(
    Repositories& repositories, Navigation& navigation, MissionList& missions, bool showsSync, QWidget* parent)
    : QWidget(parent)
    , m_repositories(repositories)
    , m_navigation(navigation)
    , m_missions(missions)
    , m_showsSync(showsSync)
{
    setFixedHeight(28);
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
    row->setSpacing(Spacing::loose);
    const auto rebuild = [this] { this->rebuild(); };
    using Change = Repositories::Change;
    bind(this, repositories.changes(), Change::syncFailure | Change::rateLimit | Change::refreshing | Change::lastSync,
        rebuild);
    // The watch is a child of the bar and goes with it.
    connect(new MissionWatch(missions, this), &MissionWatch::changed, this, rebuild);
}

void StatusBar::setShowsSync(bool showsSync)
{
    m_showsSync = showsSync;
    rebuild();
}

// An empty optional takes the offer away. The version comes without its "v", which rebuild adds.
void StatusBar::setUpdateAvailable(const std::optional<QString>& version)
{
    m_update = version;
    rebuild();
}

std::optional<RateLimit::Snapshot> StatusBar::lowRateLimit(
    const std::optional<RateLimit::Snapshot>& snapshot, const QDateTime& now)
{
    // A reset at or before now means the counts belong to a past window, so there is nothing to
    // warn about.
    if (!snapshot || !(snapshot->reset > now))
        return std::nullopt;
    // The two rules meet at 5000, where a tenth is also 500. With a limit of 15000, 1499 left is
    // low and 1500 is not.
    const bool low = snapshot->limit < 5000 ? snapshot->remaining < 500 : snapshot->remaining < snapshot->limit / 10;
    return low ? snapshot : std::nullopt;
}

void StatusBar::rebuild()
{
    QLayout* row = layout();
    // takeAt hands over the layout item, but its widget stays a child of the bar, so the two are
    // disposed of separately.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            // Later and not at once, as a rebuild may begin inside a click on this very widget.
            // Having no parent already keeps a search of the bar by object name from finding the
            // old item.
            widget->deleteLater();
        }
        delete item;
    }
    const QDateTime now = OverlayLayer::clockFor(this).now();
    const bool missions = !activeMissions(m_missions.faces()).isEmpty();
    const bool failing = m_showsSync && m_repositories.syncFailure().has_value();
    const std::optional<RateLimit::Snapshot> low = lowRateLimit(m_repositories.rateLimit(), now);
    // The sync line isn't among the reasons: an ordinary sync doesn't bring the bar up, and its
    // line is added only once something else does.
    const bool shown = missions || failing || low || m_update;
    ShellText::setShown(this, shown);
    if (!shown)
        return;
    // The cast holds because the constructor installs a QHBoxLayout; it is needed since addStretch
    // isn't part of QLayout.
    auto* box = static_cast<QHBoxLayout*>(row);
    if (missions)
        box->addWidget(missionItem());
    if (failing)
        box->addWidget(new SyncWarning(m_repositories, false));
    box->addStretch(1);
    if (low) {
        auto* limit =
            text(QStringLiteral("GitHub API %1 left · resets %2").arg(low->remaining).arg(clockText(low->reset)),
                Palette::warn);
        limit->setObjectName(QStringLiteral("rateLimit"));
        attachTip(limit,
            QStringLiteral("GitHub allows %1 requests an hour. Quillmore slows down if they run out.").arg(low->limit),
            std::nullopt);
        box->addWidget(limit);
    }
    // Asks the repositories and not `failing`: while the list's strip carries the failure, the bar
    // shows no sync line either.
    if (!m_repositories.syncFailure())
        if (QWidget* line = syncLine())
            box->addWidget(line);
    if (m_update) {
        auto* update = new PlainButton(6);
        update->setObjectName(QStringLiteral("update"));
        update->add(text(QStringLiteral("↑ v") + *m_update + QStringLiteral(" available"), Palette::bright));
        update->add(text(QStringLiteral("·"), Palette::faint));
        // This build installs nothing itself: the offer leads to the release's page.
        update->add(text(QStringLiteral("download"), Palette::text));
        attachTip(update,
            QStringLiteral("Opens the download page of v%1 in your browser; Quillmore doesn't install updates itself")
                .arg(*m_update),
            std::nullopt);
        connect(update, &QAbstractButton::clicked, this, &StatusBar::updateRequested);
        box->addWidget(update);
    }
    // Measured by the layout now, not only once the bar shows them.
    for (int i = 0; i < box->count(); ++i)
        if (QWidget* widget = box->itemAt(i)->widget())
            widget->show();
}

QWidget* StatusBar::missionItem()
{
    // Needs at least one active mission, since first() on an empty list is invalid; rebuild checks
    // this before calling. With three active, the item names the first and adds "+2 more", and its
    // tip counts 3.
    const QList<MissionFace*> active = activeMissions(m_missions.faces());
    MissionFace* first = active.first();
    const qsizetype more = active.size() - 1;
    auto* item = new PlainButton(6);
    item->setObjectName(QStringLiteral("missions"));
    item->add(ShellText::spinner(textSize, Palette::accent));
    item->add(text(first->agent().id, Palette::good));
    item->add(text(QStringLiteral("·"), Palette::faint));
    auto* title =
        new KitLabel(first->title(), {textSize, QFont::Normal, Palette::text, true, 0, false, Qt::ElideRight});
    item->add(title);
    // Written at once too, so the first layout measures the whole line.
    auto* elapsed =
        text(QStringLiteral("· ") + elapsedText(first->startedAt(), OverlayLayer::clockFor(this).now()), Palette::dim);
    // The start time is copied, so the ticks don't reach back to the mission face.
    new Ticker(elapsed, 1000, [elapsed, started = first->startedAt()](const QDateTime& now) {
        elapsed->setText(QStringLiteral("· ") + elapsedText(started, now));
    });
    item->add(elapsed);
    if (more >= 1)
        item->add(text(QStringLiteral("+%1 more").arg(more), Palette::dim));
    attachTip(item,
        more == 0 ? QStringLiteral("Open the mission")
                  : QStringLiteral("%1 missions running · open this one").arg(more + 1),
        std::nullopt);
    // Keeps the id rather than the face, which may be gone by the time of the click. The section
    // is set directly: showSection would drop the selection just made while Missions is held back.
    connect(item, &QAbstractButton::clicked, this, [this, id = first->id()] {
        m_missions.setSelectedMission(id);
        m_navigation.setSection(AppSection::missions);
        m_navigation.setShowWelcome(false);
    });
    return item;
}

QWidget* StatusBar::syncLine()
{
    // A refresh under way takes the place of the last sync's age. With neither there is no line,
    // and the caller adds nothing for the null.
    if (m_repositories.refreshing()) {
        auto* line = ShellText::row(
            6, {ShellText::spinner(textSize, Palette::faint), text(QStringLiteral("syncing…"), Palette::faint)});
        line->setObjectName(QStringLiteral("syncLine"));
        return line;
    }
    const std::optional<QDateTime>& last = m_repositories.lastSync();
    if (!last)
        return nullptr;
    auto* line = text({}, Palette::faint);
    line->setObjectName(QStringLiteral("syncLine"));
    // The sync time is copied, so the line counts from the same moment until a rebuild replaces
    // it.
    new Ticker(line, 5000,
        [line, at = *last](const QDateTime& now) { line->setText(QStringLiteral("synced ") + agoText(at, now)); });
    attachTip(line,
        QStringLiteral("The inbox refreshes every minute · ") + ShellShortcuts::text(ShellShortcuts::refresh)
            + QStringLiteral(" now"),
        std::nullopt);
    return line;
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::white(0.03));
}
