/*
 * Builds the dropdown panels for failing checks and security alerts, and gives their rows a shared
 * way to act. checksPanel and alertsPanel create an AttentionPanel, fill its body with rows, and
 * register each row with the action it should run. A click goes through closeThen, which closes
 * the dropdown before the action starts. Since the panel goes away at that point, actions carry
 * their own copies of the data and hold long-lived objects through QPointer.
 */
#include "ui/attention/attention_panel.h"

#include "attention/attention.h"
#include "core/spawn.h"
#include "inbox/inbox.h"
#include "model/app_section.h"
#include "model/code_target.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "model/repositories.h"
#include "model/showcase.h"
#include "ui/attention/panel_row.h"
#include "ui/kit/bare_scroll_area.h"
#include "ui/kit/fonts.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int panelWidth = 380;
constexpr int headingHeight = 36;
constexpr double headingPad = Spacing::wide;
constexpr double headingGap = 8;
constexpr int bodyPad = 5;
constexpr int rowSpacing = 2;
constexpr int buttonGap = 6;
constexpr int listMaxHeight = 340;
constexpr double severityColumn = 66;

// A 1-point rule in the line colour.
QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget fills itself with its palette's Window colour only when this is on; without
    // it the rule would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Palette::rule);
    line->setPalette(palette);
    return line;
}

QVBoxLayout* rowStack(QWidget* holder)
{
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(bodyPad, bodyPad, bodyPad, bodyPad);
    stack->setSpacing(rowSpacing);
    return stack;
}

// Makes an action that owns copies of the repository name and target, so it can run after the
// panel and its entry are gone. The opener is checked at the time of the click, and if it no
// longer exists the action does nothing.
std::function<void()> inCode(Opener& opener, const QString& repo, const CodeTarget& target)
{
    QPointer<Opener> open(&opener);
    return [open, repo, target] {
        if (open)
            spawn(open->openInCode(repo, target), open, QStringLiteral("opening what needs attention"));
    };
}

// The user's own repositories re-run only with push rights; another's is
// left for GitHub to judge.
bool mayRerun(const RepoAttention& entry, const AttentionViews& views)
{
    const std::optional<GHRepo> repo = views.repositories.repoNamed(entry.repo);
    // A repository absent from the list gives true. One that is listed gives false when its
    // permissions are missing or push is unset, so unknown rights count as no rights.
    return !repo || (repo->permissions && repo->permissions->push.value_or(false));
}

}

AttentionPanel::AttentionPanel(Overlays& overlays, QString title, QString subtitle, QWidget* parent)
    : QWidget(parent)
    , m_overlays(overlays)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
{
    auto* column = new QVBoxLayout(this);
    // Leaves room for what paintEvent draws: 36 for the heading and 1 for the rule, so the first
    // child starts at y = 37.
    column->setContentsMargins(0, headingHeight + 1, 0, 0);
    column->setSpacing(0);
    // As tall as its rows, and never narrower than the panel's width.
    column->addStrut(panelWidth);
    // Ties the panel's size to the layout's hint, so it grows as the builders add rows after
    // construction.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_body = column;
    // The heading is painted: a screen reader hears it as the panel's name.
    setAccessibleName(m_title + QStringLiteral(", ") + m_subtitle);
    followTextSize(this);
}

// `action` refers to a function stored in the clicked widget's connection, which can be destroyed
// along with the panel. Once the dropdown is cleared, only the local copy may be used: no members,
// and not the parameter.
void AttentionPanel::closeThen(const std::function<void()>& action)
{
    // The dropdown takes the panel with it; the action was copied first.
    const std::function<void()> then = action;
    m_overlays.setDropdown(nullptr);
    if (then)
        then();
}

// Only records the row and connects its click. The caller still has to put the row in a layout,
// and the order of calls is the order of rows().
void AttentionPanel::addRow(PanelRow* row, std::function<void()> action)
{
    m_rows << row;
    connect(row, &PanelRow::clicked, this, [this, action = std::move(action)] { closeThen(action); });
}

void AttentionPanel::addRerun(StyledButton* button, std::function<void()> action)
{
    m_rerunButtons << button;
    connect(button, &StyledButton::clicked, this, [this, action = std::move(action)] { closeThen(action); });
}

void AttentionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = ListHeading::font();
    const QFont subtitleFont = TypeScale::secondary.font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    painter.setFont(titleFont);
    painter.setPen(Palette::faint);
    const QString title = m_title.toUpper();
    // drawText takes the baseline, not the top: for a font 16 high with an ascent of 12, the
    // baseline is (36 - 16) / 2 + 12 = 22.
    painter.drawText(QPointF(headingPad, (headingHeight - titleMetrics.height()) / 2 + titleMetrics.ascent()), title);
    const double subtitleLeft = headingPad + titleMetrics.horizontalAdvance(title) + headingGap;
    painter.setFont(subtitleFont);
    painter.setPen(Palette::dim);
    // The subtitle gets the width the upper-case title leaves, and is cut with an ellipsis before
    // the trailing pad.
    painter.drawText(QPointF(subtitleLeft, (headingHeight - subtitleMetrics.height()) / 2 + subtitleMetrics.ascent()),
        subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, panelWidth - headingPad - subtitleLeft));
    painter.fillRect(QRectF(0, headingHeight, width(), 1), Palette::rule);
}

// Returns a panel without a parent, so the caller must take ownership of it.
AttentionPanel* checksPanel(const RepoAttention& entry, const AttentionViews& views)
{
    auto* panel = new AttentionPanel(views.overlays, QStringLiteral("checks"),
        QStringLiteral("failing on ") + entry.branch + QStringLiteral(" in ") + entry.shortName());
    auto* list = new QWidget;
    QVBoxLayout* stack = rowStack(list);
    const bool codeHeldBack = views.navigation.isComingSoon(AppSection::code);
    const bool rerunAllowed = mayRerun(entry, views);
    // The re-run starts after the panel has closed, so the lambda below watches this object
    // instead of relying on the panel or `views`.
    QPointer<Attention> attention(&views.attention);
    for (const FailingCheck& check : entry.failing) {
        auto* line = new QHBoxLayout;
        line->setSpacing(buttonGap);
        auto* row = new PanelRow({{QStringLiteral("✕"), Palette::danger, {}}, {check.name, Palette::text, {}}},
            {check.runID ? QStringLiteral("→") : QStringLiteral("↗"), Palette::faint, {}});
        QString tip = QStringLiteral("Open on GitHub");
        std::function<void()> action;
        // The run comes first: a check with both a run and a URL opens in Code. One with neither
        // keeps an empty action, and clicking its row just closes the dropdown.
        if (check.runID) {
            tip = codeHeldBack ? QStringLiteral("Open the run on GitHub")
                               : QStringLiteral("Open the run in Code › Actions");
            action = inCode(views.opener, entry.repo, CodeTarget::run(*check.runID));
        } else if (check.url) {
            action = [url = *check.url] { openExternal(url); };
        }
        attachTip(row, tip);
        panel->addRow(row, std::move(action));
        line->addWidget(row, 1);
        // Needs a run to restart as well as the right to do so; checks known only by a URL get no
        // button. The row's stretch of 1 gives it whatever width the button leaves.
        if (check.runID && rerunAllowed) {
            auto* rerun = new StyledButton(QStringLiteral("re-run"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
            attachTip(rerun, QStringLiteral("Re-run the failed jobs"));
            panel->addRerun(rerun, [attention, repo = entry.repo, run = *check.runID] {
                if (attention)
                    spawn(attention->rerunJobs(repo, run), attention, QStringLiteral("re-running failed jobs"));
            });
            line->addWidget(rerun);
        }
        stack->addLayout(line);
    }
    panel->body()->addWidget(list);
    return panel;
}

// Like checksPanel, returns a panel without a parent. The alert groups scroll, while the footer
// sits below the scroll area and stays in view.
AttentionPanel* alertsPanel(const RepoAttention& entry, const AttentionViews& views)
{
    auto* panel = new AttentionPanel(views.overlays, QStringLiteral("security"),
        QString::number(entry.alertTotal) + QStringLiteral(" open in ") + entry.shortName());
    // Gathered once, then searched for every group in the loop.
    const QList<Conversation> pool =
        fixingPool(entry.repo, views.inbox.allWaiting(), views.repositories.conversations(), Qt::CaseSensitive);
    auto* list = new QWidget;
    QVBoxLayout* stack = rowStack(list);
    QPointer<Opener> opener(&views.opener);
    for (const AlertGroup& group : entry.alertGroups()) {
        const QString severity = group.worst.severity == QLatin1String("MODERATE") ? QStringLiteral("moderate")
                                                                                   : group.worst.severity.toLower();
        const std::optional<Conversation> fix = fixingPull(group.name, pool);
        // A group of three alerts shows "×3", a single alert leaves that cell empty. Ranks 0 and 1
        // are drawn in the danger colour, higher ones dim.
        auto* row = new PanelRow(
            {
                {severity, group.worst.severityRank() <= 1 ? Palette::danger : Palette::dim, severityColumn},
                {group.name, Palette::text, {}},
                {group.count >= 2 ? QStringLiteral("×") + QString::number(group.count) : QString(), Palette::faint, {}},
            },
            fix ? PanelRow::Cell{QStringLiteral("fix #") + QString::number(fix->number), Palette::text, {}}
                : PanelRow::Cell{QStringLiteral("›"), Palette::faint, {}});
        attachTip(row, group.worst.summary);
        std::function<void()> action;
        // A group with a matching pull request opens that conversation; the others open the
        // security target for the package's name. The optional is copied by value because `fix`
        // ends with this turn of the loop.
        if (fix) {
            action = [opener, item = *fix] {
                if (opener)
                    spawn(opener->openConversation(item), opener, QStringLiteral("opening a fixing pull request"));
            };
        } else {
            action = inCode(views.opener, entry.repo, CodeTarget::security(group.name));
        }
        panel->addRow(row, std::move(action));
        stack->addWidget(row);
    }
    auto* scroll = bareScrollArea();
    // The scroll area takes ownership of the list, so the list is never added to the panel's own
    // layout.
    scroll->setWidget(list);
    scroll->setFixedWidth(panelWidth);
    list->adjustSize();
    // The height follows the content up to a limit: a list 200 high gets 200, one 500 high gets
    // 340 and scrolls.
    scroll->setFixedHeight(std::min(list->sizeHint().height(), listMaxHeight));
    panel->body()->addWidget(scroll);
    panel->body()->addWidget(divider());

    auto* footer = new QWidget;
    QVBoxLayout* footerStack = rowStack(footer);
    auto* all =
        new PanelRow({{QStringLiteral("all alerts"), Palette::dim, {}}}, {QStringLiteral("›"), Palette::faint, {}});
    // Registered after the group rows, which keeps the footer last in rows(); the target carries
    // no package name.
    panel->addRow(all, inCode(views.opener, entry.repo, CodeTarget::security()));
    footerStack->addWidget(all);
    panel->body()->addWidget(footer);
    return panel;
}
