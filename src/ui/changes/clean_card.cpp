/*
 * Builds the card for a working tree without changes, then shows, hides and refills its parts. The
 * constructor creates each block once; refresh runs on signals from the screen and from the card's
 * own state, and picks between the reading line and the loaded blocks. The row of actions is the
 * exception: it is emptied and rebuilt at each refresh, and fades in when the running operation
 * starts, changes or ends. Texts and actions come from CleanCardState, so this code decides only
 * how they appear.
 */
#include "ui/changes/clean_card.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_services.h"
#include "changes/clean_card_state.h"
#include "ui/changes/changes_pill.h"
#include "ui/changes/clean_card_commits.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/sheet_card.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/local_app.h"
#include "workingcopy/working_copy.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using Change = ChangesScreenState::Change;

namespace {

constexpr int cardWidth = 560;
constexpr int busyFadeMs = 200;

// The live-green dot of the watching line.
class WatchDot final : public QWidget {
public:
    explicit WatchDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::faded(Palette::success, 0.7));
        painter.drawEllipse(rect());
    }
};

// Every text of the card stays on one line, cut short in a narrow pane.
KitLabel* cleanCardLabel(const QString& text, double size, const QColor& colour, QWidget* parent)
{
    return new KitLabel(text, KitLabel::Style{.size = size, .colour = colour, .elide = Qt::ElideRight}, parent);
}

// A row of `items`, `spacing` apart, centred, with `above` points over it.
QWidget* centredRow(std::initializer_list<QWidget*> items, int spacing, int above, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, above, 0, 0);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    // The items are handed over without a parent, and the row becomes their owner here.
    for (QWidget* item : items) {
        item->setParent(row);
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return row;
}

}

CleanCard::CleanCard(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent)
    : QWidget(parent)
    , m_copy(screen.copy())
    , m_state(new CleanCardState(screen.copy(), services.overlays, services.session, services.opener, this))
{
    setObjectName(QStringLiteral("cleanCard"));

    // Centred both ways: the card takes all the width it may (up to 560),
    // the stretches take the rest.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Spacing::section, Spacing::section, Spacing::section, Spacing::section);
    auto* across = new QHBoxLayout;
    m_panel = new SheetCard(this);
    m_panel->setObjectName(QStringLiteral("cleanCardFace"));
    m_panel->setMaximumWidth(cardWidth);
    // Vertically the size hint is the upper limit, so the card stays as high as its content and
    // the stretches above and below centre it.
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    across->addStretch(1);
    // The large factor gives the card nearly all the width until its maximum stops it. With 500
    // available it gets about 499; with 800 it stops at 560 and each side gets 120.
    across->addWidget(m_panel, 1000);
    across->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(across);
    outer->addStretch(1);

    auto* stack = new QVBoxLayout(m_panel);
    stack->setContentsMargins(36, 30, 36, 30);
    stack->setSpacing(Spacing::roomy);

    auto* title = new KitLabel(QStringLiteral("changes"), ListHeading::style(Palette::faint));
    stack->addWidget(centredRow(
        {title, cleanCardLabel(m_copy.repo().fullName, TypeScale::detail.size, Palette::dim, nullptr)}, 8, 0, m_panel));

    // A clone in a folder named widgets reads "widgets $ git status". Cutting in the middle keeps
    // the start of the folder's name and the end of the command in a narrow pane; the tip carries
    // the path.
    auto* prompt = new KitLabel(QFileInfo(m_copy.path()).fileName() + QStringLiteral(" $ git status"),
        KitLabel::Style{.size = TypeScale::large.size, .colour = Palette::text, .elide = Qt::ElideMiddle}, m_panel);
    prompt->setObjectName(QStringLiteral("cleanPrompt"));
    attachTip(prompt, CleanCardState::shownPath(m_copy.path()));
    stack->addWidget(prompt, 0, Qt::AlignHCenter);

    m_reading = cleanCardLabel(QStringLiteral("reading your clone…"), TypeScale::prompt.size, Palette::faint, m_panel);
    m_reading->setObjectName(QStringLiteral("cleanReading"));
    m_reading->setContentsMargins(0, Spacing::tight, 0, 0);
    stack->addWidget(m_reading, 0, Qt::AlignHCenter);

    // One parent for the sentence and the line below it, so a single call in refresh shows or
    // hides both.
    m_statusBlock = new QWidget(m_panel);
    auto* status = new QVBoxLayout(m_statusBlock);
    status->setContentsMargins(0, Spacing::tight, 0, 0);
    status->setSpacing(Spacing::roomy);
    auto* clean = cleanCardLabel(
        QStringLiteral("nothing to commit, working tree clean"), TypeScale::prompt.size, Palette::text, nullptr);
    clean->setObjectName(QStringLiteral("cleanSentence"));
    status->addWidget(
        centredRow({cleanCardLabel(QStringLiteral("✓"), TypeScale::prompt.size, Palette::good, nullptr), clean}, 8, 0,
            m_statusBlock));
    // Starts empty; refresh fills it from the state, at the end of the constructor for the first
    // time.
    m_statusLine = cleanCardLabel(QString(), TypeScale::body.size, Palette::faint, m_statusBlock);
    m_statusLine->setObjectName(QStringLiteral("cleanStatusLine"));
    status->addWidget(m_statusLine, 0, Qt::AlignHCenter);
    stack->addWidget(m_statusBlock);

    m_commits = new CleanCardCommits(*m_state, m_panel);
    // The holder carries the gap above the commits, so hiding it removes the gap too. refresh
    // reaches it as the parent of m_commits, so the list has to stay its direct child.
    auto* commitsHolder = new QWidget(m_panel);
    auto* commitsLayout = new QVBoxLayout(commitsHolder);
    commitsLayout->setContentsMargins(0, Spacing::base, 0, 0);
    commitsLayout->addWidget(m_commits);
    stack->addWidget(commitsHolder);

    m_actions = new QWidget(m_panel);
    m_actions->setObjectName(QStringLiteral("cleanActions"));
    m_actionRow = new QHBoxLayout(m_actions);
    m_actionRow->setContentsMargins(0, Spacing::roomy, 0, 0);
    m_actionRow->setSpacing(Spacing::base);
    stack->addWidget(m_actions);

    auto* watchingText = cleanCardLabel(QStringLiteral("watching for changes: edit a file and it shows up here"),
        TypeScale::secondary.size, Palette::faded(Palette::faint, 0.8), nullptr);
    m_watching = centredRow({new WatchDot(nullptr), watchingText}, 6, 14, m_panel);
    stack->addWidget(m_watching);

    // Subscribed after all the blocks exist, because refresh touches each of them without a null
    // check.
    watch(this, screen.changes(), Change::status | Change::loaded | Change::busy, [this] { refresh(); });
    connect(m_state, &CleanCardState::factsChanged, this, &CleanCard::refresh);
    refresh();
}

CleanCard::~CleanCard() = default;

void CleanCard::refresh()
{
    const bool loaded = m_copy.loaded();
    // The reading line and the loaded blocks exclude each other, so the card does not call the
    // tree clean before the first status has been read.
    m_reading->setVisible(!loaded);
    m_statusBlock->setVisible(loaded);
    m_actions->setVisible(loaded);
    m_watching->setVisible(loaded);
    m_statusLine->setText(m_state->statusLine());
    // Needs both conditions: a loaded clone with no commits to list would otherwise leave an empty
    // gap.
    m_commits->parentWidget()->setVisible(loaded && !m_state->commits().isEmpty());
    // The list takes its rows from the shared state, so it is told to measure and draw itself
    // again.
    m_commits->updateGeometry();
    m_commits->update();
    // Has to be worked out before rebuildActions, which overwrites m_shownBusy; afterwards the two
    // would be equal and the fade would not run.
    const bool busyChanged = m_shownBusy != m_copy.busy();
    rebuildActions();
    if (busyChanged && loaded)
        fadeActionsIn();
}

void CleanCard::rebuildActions()
{
    // Remembers the operation this row is built for, which the next refresh compares with the
    // copy's.
    m_shownBusy = m_copy.busy();
    // takeAt hands over the layout item but not its widget, so both are deleted, the widget first
    // because it is reached through the item. For a stretch the widget is null, and deleting null
    // does nothing.
    while (QLayoutItem* item = m_actionRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_actionRow->addStretch(1);
    // While an operation runs the spinner and its word replace the buttons, so no second action
    // can be started from this row.
    if (m_shownBusy) {
        auto* spinner = new Spinner(m_actions);
        spinner->setFont(TypeScale::body.font());
        QPalette colours = spinner->palette();
        colours.setColor(QPalette::WindowText, Palette::dim);
        spinner->setPalette(colours);
        // The same height as the pills, so the card does not change its height when they swap.
        spinner->setFixedHeight(28);
        m_actionRow->addWidget(spinner);
        auto* word =
            cleanCardLabel(*m_shownBusy + QStringLiteral("…"), TypeScale::body.size, Palette::faint, m_actions);
        word->setObjectName(QStringLiteral("cleanBusy"));
        m_actionRow->addWidget(word);
    } else {
        // The step, the review and the app are each optional and add a pill only when present. The
        // step comes first and is the only one with the primary face.
        if (const std::optional<CleanCardState::Step> step = m_state->step()) {
            PlainButton* pill = changesPill(step->label, true, m_actions);
            pill->setObjectName(QStringLiteral("cleanStep"));
            connect(pill, &PlainButton::clicked, m_state, &CleanCardState::runStep);
            m_actionRow->addWidget(pill);
        }
        if (const std::optional<QString> review = m_state->reviewLabel()) {
            PlainButton* pill = changesPill(*review, false, m_actions);
            pill->setObjectName(QStringLiteral("cleanReview"));
            attachTip(pill, m_state->reviewTip());
            // The click goes to the state, which holds the offer set from outside; this card needs
            // no knowledge of agents.
            connect(pill, &PlainButton::clicked, m_state, &CleanCardState::startReview);
            m_actionRow->addWidget(pill);
        }
        if (const std::optional<LocalApp> app = LocalApp::preferred()) {
            PlainButton* pill = changesPill(QStringLiteral("open in ") + app->name.toLower(), false, m_actions);
            pill->setObjectName(QStringLiteral("cleanOpen"));
            // The app and the folder are captured by value, because the optional ends with this
            // block while the pill lives on.
            connect(pill, &PlainButton::clicked, this, [app = *app, folder = m_copy.path()] { app.open(folder, {}); });
            m_actionRow->addWidget(pill);
        }
    }
    m_actionRow->addStretch(1);
}

// The effect sits on the whole row, not on the pills, so a refresh that rebuilds the row halfway
// through a fade leaves the fade running.
void CleanCard::fadeActionsIn()
{
    // Qt deletes an effect when its widget drops it, as happens at the end of a fade. That is why
    // the effect is tested here and again in the animation step; one still attached is used again.
    if (!m_actionsFade) {
        m_actionsFade = new QGraphicsOpacityEffect(m_actions);
        m_actions->setGraphicsEffect(m_actionsFade);
    }
    // Set before the animation's first step, so that the new buttons do not appear at full
    // strength for a moment.
    m_actionsFade->setOpacity(0);
    Motion::easeOut(
        m_actions, busyFadeMs,
        [fade = m_actionsFade, actions = m_actions](double progress) {
            if (!fade)
                return;
            // Progress serves directly as the opacity: at 0.25 the row is a quarter visible. At 1
            // the effect is removed.
            if (progress < 1) {
                fade->setOpacity(progress);
                return;
            }
            // At rest the row draws without the effect's extra pass.
            actions->setGraphicsEffect(nullptr);
        },
        QStringLiteral("busyFade"));
}
