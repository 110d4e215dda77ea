/*
 * Draws the tabs as text buttons and routes their clicks. The size and paint callbacks look up the
 * current tab and the count when they run, so a change is shown by requesting a new layout or a
 * repaint, with no text pushed into the button. A click goes through choose, which sets the
 * screen's tab or calls the start hook. The review tab also listens to the review object itself,
 * and that connection is swapped when the screen's review changes.
 */
#include "ui/changes/changes_tab_bar.h"

#include "changes/changes_screen_state.h"
#include "changes/review/self_review.h"
#include "ui/ask/show_commands_switch.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

constexpr int barHeight = 28;
constexpr double nameCountGap = 6;
// Reserved under each name for the line marking the current tab. It is kept for the other tabs
// too, so names do not move when the tab changes.
constexpr double underlineSpace = 5;

QFont tabFont() { return TypeScale::body.font(); }

}

ChangesTabBar::ChangesTabBar(ChangesScreenState& screen, int files, std::function<void()> startReview, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_files(files)
    , m_startReview(std::move(startReview))
{
    setObjectName(QStringLiteral("changesTabBar"));
    setFixedHeight(barHeight);
    auto* row = bareRow(this, 10);
    const auto slash = [this] {
        auto* made = new KitLabel(
            QStringLiteral("/"), KitLabel::Style{.size = TypeScale::body.size, .colour = Palette::faint}, this);
        // On the names' line, above the underline's space.
        made->setContentsMargins(0, 0, 0, int(underlineSpace));
        return made;
    };
    m_file = makeTab(ChangesTab::file, QStringLiteral("file"), QStringLiteral("The file picked on the left"));
    row->addWidget(m_file);
    row->addWidget(slash());
    m_all = makeTab(ChangesTab::all, QStringLiteral("all changes"), QStringLiteral("Every change at once"));
    row->addWidget(m_all);
    // The review tab and all that updates it exist only inside this block. followReview and
    // showReview use m_review without a null check and rely on that.
    if (m_startReview) {
        row->addWidget(slash());
        m_review = makeTab(ChangesTab::review, QStringLiteral("review"), reviewTip());
        // makeTab has already attached the tip, which is found here as a child of the button so
        // that its text can change later.
        m_reviewTip = m_review->findChild<TipHover*>();
        row->addWidget(m_review);
        watch(this, screen.changes(), Change::review, [this] { followReview(); });
        followReview();
    }
    row->addStretch(1);
    row->addWidget(new ShowCommandsSwitch(QString::fromLatin1(ShowCommandsSwitch::codeKey), this));

    // All tabs are repainted, because the one left has to lose its underline as the chosen one
    // gains it. m_review is null without a start hook.
    watch(this, screen.changes(), Change::tab, [this] {
        for (PlainButton* tab : {m_file, m_all, m_review})
            if (tab)
                tab->update();
    });
    followTextSize(this);
}

void ChangesTabBar::setFiles(int files)
{
    if (files == m_files)
        return;
    m_files = files;
    // Going from 9 to 10 files widens the text, so a repaint alone would leave the button too
    // narrow.
    m_all->updateGeometry();
    m_all->update();
}

PlainButton* ChangesTabBar::button(ChangesTab tab) const
{
    switch (tab) {
    case ChangesTab::file:
        return m_file;
    case ChangesTab::all:
        return m_all;
    case ChangesTab::review:
        return m_review;
    }
    return nullptr;
}

QString ChangesTabBar::countText(ChangesTab tab) const
{
    if (tab == ChangesTab::review)
        return reviewCount(m_screen.review());
    // With 12 files the tab reads "all changes 12"; with 0 it shows the name alone.
    return tab == ChangesTab::all && m_files >= 1 ? QString::number(m_files) : QString();
}

QString ChangesTabBar::reviewCount(const SelfReview* review)
{
    if (!review)
        return {};
    // Working is tested first, so findings that arrive early are not counted yet. A finished
    // review with no findings left to show gives an empty text instead of "0".
    if (review->isWorking())
        return QStringLiteral("…");
    if (review->state().is(SelfReview::State::Kind::done))
        if (const qsizetype shown = review->shownFindings().size(); shown > 0)
            return QString::number(shown);
    return {};
}

QString ChangesTabBar::reviewTip() const
{
    return m_screen.review() ? QStringLiteral("The review") : QStringLiteral("Have your agent review your changes");
}

void ChangesTabBar::followReview()
{
    // Drops the link to the previous review, so that its later changes no longer redraw this tab.
    // On the first call the handle is empty and this does nothing.
    disconnect(m_reviewChanges);
    if (SelfReview* review = m_screen.review())
        m_reviewChanges = connect(&review->changes(), &ChangeCoalescer::changed, this, &ChangesTabBar::showReview);
    showReview();
}

void ChangesTabBar::showReview()
{
    if (m_reviewTip)
        m_reviewTip->setText(reviewTip());
    m_review->updateGeometry();
    m_review->update();
}

void ChangesTabBar::choose(ChangesTab tab)
{
    // The screen's tab is not set here; the hook decides what a click leads to. The hook is
    // callable, since this tab is made only when there is one.
    if (tab == ChangesTab::review) {
        m_startReview();
        return;
    }
    m_screen.setTab(tab);
}

PlainButton* ChangesTabBar::makeTab(ChangesTab tab, const QString& name, const QString& tip)
{
    // Must use the same font, gap and count as the painting below, or the count would be cut off.
    // A name 70 wide with a count 12.3 wide gives 70 + 6 + 12.3 = 88.3, rounded up to 89.
    const auto size = [this, tab, name] {
        const QFontMetricsF metrics(tabFont());
        const QString count = countText(tab);
        double width = metrics.horizontalAdvance(name);
        if (!count.isEmpty())
            width += nameCountGap + metrics.horizontalAdvance(count);
        return QSize(int(std::ceil(width)), barHeight);
    };
    auto* button = new PlainButton(
        size,
        [this, tab, name](QPainter& painter, const QRectF& rect) {
            const bool current = m_screen.tab() == tab;
            const QFont font = tabFont();
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            // The label (text, then the underline's space) is centred in the bar.
            const double labelHeight = metrics.height() + underlineSpace;
            // With a text height of 17 the label is 22 high, so in a bar of 28 the text starts at
            // 3 and the underline is drawn at 3 + 22 - 1 = 24.
            const double top = rect.top() + (rect.height() - labelHeight) / 2;
            const QRectF text(rect.left(), top, rect.width(), metrics.height());
            painter.setPen(current ? Palette::text : Palette::dim);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
            const QString count = countText(tab);
            if (!count.isEmpty()) {
                painter.setPen(tab == ChangesTab::review ? Palette::warn : Palette::dim);
                // Moves only the left edge, past the name and the gap, so the count shares the
                // name's line.
                painter.drawText(text.adjusted(metrics.horizontalAdvance(name) + nameCountGap, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter, count);
            }
            if (current)
                painter.fillRect(QRectF(rect.left(), top + labelHeight - 1, rect.width(), 1), Palette::text);
        },
        [this, tab] { choose(tab); }, this);
    // Takes the first word of the name: "all changes" becomes "tab_all".
    button->setObjectName(QStringLiteral("tab_") + name.section(u' ', 0, 0));
    button->setText(name);
    attachTip(button, tip);
    return button;
}
