/*
 * Shows the current branch with a menu to switch it, how far it is ahead and behind, one remote
 * action or a spinner in its place, and a second line about the pull request. The widgets are made
 * once in the constructor; redraw() then refills them from the copy's status and from
 * BranchBarState whenever the status, the busy state or the pull request changes. Clicks go back
 * to that state object, which decides what is done, so the widgets hold no decisions of their own.
 */
#include "ui/changes/branch_bar.h"

#include "changes/branch_bar_state.h"
#include "changes/changes_screen_state.h"
#include "core/spawn.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/working_copy.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

constexpr double inset = Spacing::base;
constexpr double rowGap = 6;
constexpr double itemGap = 10;
constexpr double faceGap = 6;
constexpr double iconSize = 10;
constexpr double chevronSize = 7; // fixed, not scaled with the text size
constexpr double textSize = TypeScale::body.size;
constexpr double busySize = TypeScale::secondary.size;
constexpr double pullSize = TypeScale::detail.size;

// The branch button's face: the branch symbol, the label and a chevron.
PlainButton* branchFace(const BranchBarState& state)
{
    // Both callbacks read the label from the state when they run, so nothing is cached here and
    // redraw() must ask for a new layout and a repaint. They hold a reference, so the state has to
    // be there whenever the face is measured or painted.
    auto* face = new PlainButton(
        [&state] {
            const QFontMetricsF metrics(monoFont(textSize));
            const double icon = scaleFontSize(iconSize);
            // Must add up the same parts as the painting below. With an icon of 10 and a label of
            // 80 this is 10 + 6 + 80 + 6 + 7 = 109, and the button becomes 111 wide. Rounding up
            // and the 2 spare points keep the label from being cut.
            const double width =
                icon + faceGap + metrics.horizontalAdvance(state.buttonLabel()) + faceGap + chevronSize;
            return QSize(int(std::ceil(width)) + 2, int(std::ceil(std::max(metrics.height(), 20.0))));
        },
        [&state](QPainter& painter, const QRectF& frame) {
            const QFont font = monoFont(textSize);
            const double icon = scaleFontSize(iconSize);
            Icons::paint(painter, QRectF(frame.left(), frame.top(), icon, frame.height()),
                QStringLiteral("arrow.triangle.branch"), icon, Palette::faint);
            const double textLeft = frame.left() + icon + faceGap;
            // What remains between the icon and the chevron: in a frame 111 wide with an icon of
            // 10, the text starts at 16 and gets 111 - 16 - 6 - 7 = 82.
            const QRectF text(textLeft, frame.top(), frame.right() - textLeft - faceGap - chevronSize, frame.height());
            painter.setFont(font);
            painter.setPen(Palette::text);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, state.buttonLabel());
            Icons::paint(painter, QRectF(frame.right() - chevronSize - 1, frame.top(), chevronSize + 1, frame.height()),
                QStringLiteral("chevron.down"), chevronSize, Palette::faint, QFont::Bold);
        },
        [] {});
    face->setObjectName(QStringLiteral("branchFace"));
    face->setCursor(Qt::PointingHandCursor);
    return face;
}

}

BranchBar::BranchBar(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
    , m_state(new BranchBarState(screen.copy(), services, this))
{
    setObjectName(QStringLiteral("branchBar"));
    auto* column = new QVBoxLayout(this);
    // The extra point at the bottom keeps the contents off the rule that paintEvent() draws there.
    column->setContentsMargins(int(inset), 0, int(inset), int(inset) + 1);
    column->setSpacing(int(rowGap));

    auto* top = bareRow(nullptr, int(itemGap));
    column->addLayout(top);

    m_face = branchFace(*m_state);
    // Lets presses through to the dropdown around the face; otherwise the face would take them and
    // run its own empty click handler.
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_menu = new Dropdown(QStringLiteral("changes.branch"), m_face, [state = m_state] { return state->menuItems(); });
    m_menu->setObjectName(QStringLiteral("branchMenu"));
    m_menu->setAccessibleName(QStringLiteral("Switch branch"));
    m_menu->setWidth(300);
    m_menu->setAlign(DropAlign::leading);
    m_menu->setUp(false);
    m_menu->setFilter(QStringLiteral("switch to a branch…"));
    // Text typed into the filter goes to the state as a name, so the user isn't limited to picking
    // a listed branch.
    m_menu->setCustom([state = m_state](const QString& text) {
        spawn(state->useTypedName(text), state, QStringLiteral("switching to a typed branch"));
    });
    top->addWidget(m_menu);

    m_ahead = new KitLabel(QString(), {.size = textSize, .colour = Palette::text});
    m_ahead->setObjectName(QStringLiteral("branchAhead"));
    // The tips are attached once with empty text and kept, so that redraw() can change their words
    // along with the counts.
    m_aheadTip = attachTip(m_ahead, QString());
    top->addWidget(m_ahead);
    m_behind = new KitLabel(QString(), {.size = textSize, .colour = Palette::warn});
    m_behind->setObjectName(QStringLiteral("branchBehind"));
    m_behindTip = attachTip(m_behind, QString());
    top->addWidget(m_behind);
    // Pushes the spinner and the remote button to the right edge. The two share that place, and
    // showRemote() shows at most one of them.
    top->addStretch(1);

    m_busy = new QWidget;
    m_busy->setObjectName(QStringLiteral("branchBusy"));
    // As high as the button it stands in for, so the bar keeps its height.
    m_busy->setFixedHeight(int(MiniButtonStyle{}.look({}).height));
    auto* busyRow = bareRow(m_busy, 6);
    auto* spinner = new Spinner;
    spinner->setFont(monoFont(busySize));
    QPalette colours = spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    spinner->setPalette(colours);
    busyRow->addWidget(spinner);
    m_busyWord = new KitLabel(QString(), {.size = busySize, .colour = Palette::dim});
    busyRow->addWidget(m_busyWord);
    top->addWidget(m_busy);

    m_remote = new StyledButton(QString(), MiniButtonStyle{});
    m_remote->setObjectName(QStringLiteral("branchRemote"));
    m_remoteTip = attachTip(m_remote, QString());
    // What runs is settled by the state at the moment of the click, not by the label the button
    // was last given.
    connect(m_remote, &QAbstractButton::clicked, this,
        [this] { spawn(m_state->runRemote(), m_state, QStringLiteral("syncing the branch")); });
    top->addWidget(m_remote);

    m_pullRow = new QWidget;
    auto* pullRow = bareRow(m_pullRow, 0);
    m_pullLink = new PlainButton(int(faceGap));
    m_pullLink->setObjectName(QStringLiteral("branchPullLink"));
    m_pullLink->setCursor(Qt::PointingHandCursor);
    m_pullNumber = new KitLabel(QString(), {.size = pullSize, .colour = Palette::dim});
    m_pullTitle = new KitLabel(QString(), {.size = pullSize, .colour = Palette::soft, .elide = Qt::ElideRight});
    // The arrow stays beside the title; a long title gives up its end first.
    m_pullNumber->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* arrow = new KitLabel(QStringLiteral("→"), {.size = pullSize, .colour = Palette::faint});
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pullLink->add(m_pullNumber);
    m_pullLink->add(m_pullTitle);
    m_pullLink->add(arrow);
    m_pullLinkTip = attachTip(m_pullLink, QString());
    connect(m_pullLink, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, since the line may have changed since it was drawn; the number
        // is used only while the line is still a link.
        const BranchBarState::PullLine line = m_state->pullLine();
        if (line.kind == BranchBarState::PullLine::Kind::link)
            m_state->openPull(line.number);
    });
    // Maximum keeps the link from growing past its contents but lets it shrink, which is when the
    // title is elided. The stretch at the end of the row takes the remaining width.
    m_pullLink->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    pullRow->addWidget(m_pullLink);
    m_openPull = new StyledButton(QStringLiteral("open pull request →"), MiniButtonStyle{MiniButtonStyle::Tone::go});
    m_openPull->setObjectName(QStringLiteral("branchOpenPull"));
    m_openPullTip = attachTip(m_openPull, QString());
    connect(m_openPull, &QAbstractButton::clicked, this, [this] { m_state->openNewPull(); });
    pullRow->addWidget(m_openPull);
    pullRow->addStretch(1);
    column->addWidget(m_pullRow);

    watch(this, screen.changes(), Change::status | Change::busy | Change::pull, [this] { redraw(); });
    // The first fill needs all the widgets above, and it also starts the first load of the
    // branches.
    redraw();
}

void BranchBar::redraw()
{
    const GitStatus& status = m_copy.status();
    // The branch list follows the current branch, detached heads included.
    if (!m_loadedFor || *m_loadedFor != status.branch) {
        // Noted before the load starts, so a redraw that comes while it runs doesn't start a
        // second one. Going from one branch to another loads once; later redraws for busy or pull
        // changes find the same name and skip it. The unset optional makes the first redraw load
        // even when the branch name is empty.
        m_loadedFor = status.branch;
        spawn(m_state->loadBranches(), m_state, QStringLiteral("loading the branches"));
    }

    // The label is painted, not held by a widget, so nothing else tells Qt that it changed: the
    // face needs a new size and a repaint, and the dropdown around it a new size too.
    m_face->updateGeometry();
    m_face->update();
    m_menu->updateGeometry();

    // At zero the label is hidden, though its text and tip are still set, so nothing stale is left
    // when it shows again.
    m_ahead->setVisible(status.ahead >= 1);
    m_ahead->setText(QStringLiteral("↑") + QString::number(status.ahead));
    m_aheadTip->setText(BranchBarState::aheadTip(status.ahead));
    m_behind->setVisible(status.behind >= 1);
    m_behind->setText(QStringLiteral("↓") + QString::number(status.behind));
    m_behindTip->setText(BranchBarState::behindTip(status.behind));

    showRemote();
    showPullLine();
}

void BranchBar::showRemote()
{
    using Kind = BranchBarState::Remote::Kind;
    const BranchBarState::Remote remote = m_state->remote();
    m_busy->setVisible(remote.kind == Kind::busy);
    m_busyWord->setText(remote.kind == Kind::busy ? remote.text : QString());
    // Three outcomes: busy shows the spinner with its word, none hides both, and the other kinds
    // show the button. When there is no button its old text and style stay, unseen, until the next
    // kind that needs them.
    const bool button = remote.kind != Kind::busy && remote.kind != Kind::none;
    m_remote->setVisible(button);
    if (!button)
        return;
    m_remote->setText(remote.text);
    m_remote->setStyle(MiniButtonStyle{remote.go ? MiniButtonStyle::Tone::go : MiniButtonStyle::Tone::plain});
    m_remote->updateGeometry();
    m_remoteTip->setText(remote.tip);
}

void BranchBar::showPullLine()
{
    using Kind = BranchBarState::PullLine::Kind;
    const BranchBarState::PullLine line = m_state->pullLine();
    // With nothing to say the whole row is hidden, and the layout then drops its height and the
    // gap above it. Otherwise either the link or the open button shows, and just that one gets new
    // text.
    m_pullRow->setVisible(line.kind != Kind::none);
    m_pullLink->setVisible(line.kind == Kind::link);
    m_openPull->setVisible(line.kind == Kind::open);
    if (line.kind == Kind::link) {
        m_pullNumber->setText(u'#' + QString::number(line.number));
        m_pullTitle->setText(line.title);
        m_pullLinkTip->setText(line.tip);
    } else if (line.kind == Kind::open) {
        m_openPullTip->setText(line.tip);
    }
}

void BranchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the bottom line of the widget: at a height of 40 that is y = 39.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::rule);
}
