/*
 * Builds the commit panel and keeps its widgets in step with a CommitDraftState, which holds the
 * draft. Typing, the amend switch and the chips act on the state; its changed signal, or a new
 * status or busy value of the screen, leads to redraw, which copies the state back into the
 * widgets. Text therefore travels both ways, and redraw writes a field only when it differs. The
 * button and both shortcuts end in commit(), which asks the state whether it may run. Focus is
 * followed through the application's focusChanged signal.
 */
#include "ui/changes/commit_box.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_services.h"
#include "changes/commit_draft_state.h"
#include "core/spawn.h"
#include "ui/changes/grained_fill.h"
#include "ui/kit/bind.h"
#include "ui/kit/caption_line.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keeps_focus_through_menus.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/thin_scroll_bar.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/typing_box_area.h"
#include "workingcopy/working_copy.h"
#include "ui/kit/text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using Change = ChangesScreenState::Change;

namespace {

// Used in two places that must agree: the Dropdown is built with it, and the predicate given to
// keepFocusThroughMenus for the summary compares against it.
const QString coauthorMenu = QStringLiteral("changes.coauthor");
const QString summaryPrompt = QStringLiteral("what this commit does");
const QString detailsPrompt = QStringLiteral("more detail, if it helps");
constexpr double headerSize = TypeScale::secondary.size;
constexpr double summarySize = TypeScale::primary.size;
constexpr double detailsSize = TypeScale::body.size;
constexpr double counterSize = TypeScale::badge.size;
constexpr double chipSize = TypeScale::caption.size;
constexpr double chipHeight = 20;
constexpr double boxRadius = 14;
constexpr double boxLevel = 23.0 / 255;
constexpr int detailsMaxLines = 6;

QPalette fieldColours(QPalette colours, const QColor& text)
{
    // The fields paint no ground of their own, so the grained fill of the BoxFrame behind them
    // shows through.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, text);
    return colours;
}

// The one-line summary, with its caption while empty. Return does not commit.
class SummaryField final : public QLineEdit {
public:
    explicit SummaryField(QWidget* parent = nullptr)
        : QLineEdit(parent)
        , m_caption(new CaptionLine(summaryPrompt, monoFont(summarySize), this))
    {
        setObjectName(QStringLiteral("commitSummary"));
        setFrame(false);
        setFont(monoFont(summarySize));
        setPalette(fieldColours(palette(), Palette::text));
        setTextMargins(0, 0, 0, 0);
        setAccessibleName(summaryPrompt);
        connect(
            this, &QLineEdit::textChanged, this, [this](const QString& text) { m_caption->setShown(text.isEmpty()); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        // Where the line edit starts its text: its own two-point margin.
        const QSize caption = m_caption->sizeHint();
        // A 24-point field with an 18-point caption puts it at y = 3. The width stops at 0 for a
        // field narrower than the two margins.
        m_caption->setGeometry(2, (height() - caption.height()) / 2, std::max(0, width() - 4), caption.height());
    }

private:
    CaptionLine* m_caption;
};

// The details: one to six lines high, scrolling beyond, with its caption while empty.
class DetailsField final : public TextBox {
public:
    explicit DetailsField(QWidget* parent = nullptr)
        : TextBox(parent)
        , m_caption(new CaptionLine(detailsPrompt, monoFont(detailsSize), viewport()))
    {
        setObjectName(QStringLiteral("commitDetails"));
        setFrameStyle(QFrame::NoFrame);
        setFont(monoFont(detailsSize));
        setPalette(fieldColours(palette(), Palette::soft));
        viewport()->setAutoFillBackground(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        useThinScrollBar(verticalScrollBar());
        // The caption sits at the viewport's corner, so the text must start there too; Qt's
        // default document margin would push it in.
        document()->setDocumentMargin(0);
        // Lines up with the summary's text, which its line edit sets in by two points.
        setViewportMargins(2, 0, 0, 0);
        setTabChangesFocus(true);
        setAccessibleName(detailsPrompt);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            m_caption->setShown(document()->isEmpty());
            follow();
        });
        follow();
    }

    QSize sizeHint() const override { return {200, wantedHeight()}; }
    QSize minimumSizeHint() const override { return {40, wantedHeight()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TextBox::resizeEvent(event);
        m_caption->setGeometry(0, 0, viewport()->width(), m_caption->sizeHint().height());
        follow();
    }

private:
    // A QPlainTextEdit's document layout gives its height in lines, wrapped ones included, not in
    // pixels.
    double lines() const { return std::max(1.0, document()->documentLayout()->documentSize().height()); }
    int wantedHeight() const
    {
        // With a line spacing of 18, three lines give 3 * 18 + 4 = 58, and six or more give 112.
        const double shown = std::clamp(lines(), 1.0, double(detailsMaxLines));
        return int(std::ceil(shown * QFontMetricsF(font()).lineSpacing() + 4));
    }
    // Called on each text change and each resize, because a new width wraps the text differently.
    // setFixedHeight causes another resize and so another call; that one finds the wanted height
    // already in place and stops, which is why the comparison must stay. Up to six lines the bar
    // is switched off outright, so it takes no width from text that fits.
    void follow()
    {
        setVerticalScrollBarPolicy(lines() > detailsMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (wantedHeight() != height()) {
            setFixedHeight(wantedHeight());
            updateGeometry();
        }
    }

    CaptionLine* m_caption;
};

// The rounded box around the fields: outlined brighter while a field has the
// keyboard; a click on it outside the fields and buttons goes to the summary.
class BoxFrame final : public QWidget {
public:
    BoxFrame(std::function<bool()> editing, std::function<void()> clicked, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_editing(std::move(editing))
        , m_clicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("commitBoxFrame"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintGrainedFill(painter, frame, boxLevel, boxRadius);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::outline(painter, frame, boxRadius, Palette::white(m_editing() ? 0.2 : 0.06));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // While a field is being edited the press leaves the keyboard where it is, so a click
        // beside the details does not throw the caret into the summary.
        if (event->button() == Qt::LeftButton && !m_editing())
            m_clicked();
        QWidget::mousePressEvent(event);
    }

private:
    std::function<bool()> m_editing;
    std::function<void()> m_clicked;
};

}

CommitBox::CommitBox(ChangesScreenState& screen, const ChangesServices& services, QWidget* parent)
    : QWidget(parent)
    , m_state(new CommitDraftState(screen, services.overlays, this))
{
    setObjectName(QStringLiteral("commitBox"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, Spacing::loose, 0, Spacing::ample);
    column->setSpacing(Spacing::base);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(Spacing::tight, 0, Spacing::tight, 0);
    header->setSpacing(Spacing::base);
    m_commitWord = new KitLabel(QStringLiteral("commit"), {.size = headerSize, .colour = Palette::dim});
    m_target = new KitLabel(QString(), {.size = headerSize, .colour = Palette::soft, .elide = Qt::ElideMiddle});
    m_target->setObjectName(QStringLiteral("commitTarget"));
    // The text's own width is ignored, so a long target is elided in the middle rather than
    // widening the panel; the stretch of 1 gives it what the header has left.
    m_target->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_commitWord);
    header->addWidget(m_target, 1);
    header->addSpacing(Spacing::snug);
    // The size function and the paint function work out the icon size, the gap of 6 and the font
    // separately. A change to one needs the same change in the other, or the word no longer fits
    // its button.
    m_amend = new PlainButton(
        [] {
            const QFontMetricsF metrics(monoFont(headerSize));
            const double icon = scaleFontSize(10);
            return QSize(int(std::ceil(icon + 6 + metrics.horizontalAdvance(QStringLiteral("amend")))) + 2,
                int(std::ceil(metrics.height())) + 4);
        },
        [state = m_state, this](QPainter& painter, const QRectF& frame) {
            const QColor colour = state->amend() ? Palette::text : Palette::faint;
            const double icon = scaleFontSize(10);
            painter.setOpacity(m_amend->isEnabled() ? 1 : 0.5);
            Icons::paint(painter, QRectF(frame.left(), frame.top(), icon, frame.height()),
                state->amend() ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), icon, colour);
            painter.setFont(monoFont(headerSize));
            painter.setPen(colour);
            painter.drawText(
                frame.adjusted(icon + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("amend"));
        },
        [state = m_state] {
            spawn(state->setAmend(!state->amend()), state, QStringLiteral("loading the last commit"));
        });
    m_amend->setObjectName(QStringLiteral("commitAmend"));
    m_amend->setAccessibleName(QStringLiteral("amend"));
    m_amend->setCursor(Qt::PointingHandCursor);
    m_amendTip = attachTip(m_amend, QString());
    header->addWidget(m_amend);
    column->addLayout(header);

    // Both callbacks look up the fields when they are called. m_summary and m_details have no
    // value yet at this point, so nothing may paint or press the box until both are made below.
    m_box = new BoxFrame([this] { return m_summary->hasFocus() || m_details->hasFocus(); }, [this] { focusSummary(); });
    TypingBoxArea::mark(m_box);
    auto* rows = new QVBoxLayout(m_box);
    rows->setContentsMargins(Spacing::wide, Spacing::loose, Spacing::roomy, Spacing::roomy);
    rows->setSpacing(Spacing::snug);

    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(Spacing::base);
    m_summary = new SummaryField;
    summaryRow->addWidget(m_summary, 1);
    m_counter = new KitLabel(QString(), {.size = counterSize, .colour = Palette::faint});
    m_counter->setObjectName(QStringLiteral("commitCounter"));
    attachTip(m_counter, QStringLiteral("Summaries over 72 characters get cut off in most places"));
    summaryRow->addWidget(m_counter, 0, Qt::AlignBaseline);
    rows->addLayout(summaryRow);
    keepFocusThroughMenus(m_summary, [](const QString& id) { return id == coauthorMenu; });

    m_details = new DetailsField;
    rows->addWidget(m_details);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, Spacing::tight, 0, 0);
    actions->setSpacing(Spacing::snug);
    auto* coauthorLabel = new KitLabel(QStringLiteral("+ co-author"), {.size = headerSize, .colour = Palette::faint});
    coauthorLabel->setFixedHeight(int(chipHeight));
    auto* coauthors = new Dropdown(coauthorMenu, coauthorLabel, [state = m_state] { return state->coauthorItems(); });
    coauthors->setObjectName(QStringLiteral("commitCoauthors"));
    coauthors->setUp(true);
    coauthors->setAlign(DropAlign::leading);
    coauthors->setWidth(320);
    coauthors->setFilter(QStringLiteral("find someone…"));
    coauthors->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachTip(coauthors, QStringLiteral("Add someone who worked on this with you"));
    actions->addWidget(coauthors);
    m_chips = new QHBoxLayout;
    m_chips->setSpacing(Spacing::snug);
    actions->addLayout(m_chips);
    actions->addStretch(1);
    actions->addSpacing(Spacing::snug);
    m_send = new SendPill;
    m_send->setObjectName(QStringLiteral("commitButton"));
    m_sendTip = attachTip(m_send, QString(), QStringLiteral("Ctrl↵"));
    connect(m_send, &QAbstractButton::clicked, this, &CommitBox::commit);
    actions->addWidget(m_send);
    rows->addLayout(actions);
    column->addWidget(m_box);

    // Qt tells Return from the keypad's Enter, so each needs its own shortcut. The context limits
    // both to moments when the keyboard is in this box or one of its children.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &CommitBox::commit);
    }

    // textEdited fires for the user's edits and not for setText, so what redraw writes is not sent
    // back. QPlainTextEdit has no such signal: setPlainText in redraw also triggers the handler
    // below, which then hands the state the text just taken from it.
    connect(m_summary, &QLineEdit::textEdited, m_state, &CommitDraftState::setSummary);
    connect(m_details, &QPlainTextEdit::textChanged, this, [this] { m_state->setDetails(m_details->toPlainText()); });
    connect(m_state, &CommitDraftState::changed, this, &CommitBox::redraw);
    connect(m_state, &CommitDraftState::committed, this, [this] {
        // The check also ensures that focusWidget() is not null and is one of the two fields; a
        // keyboard focus elsewhere is left alone.
        if (m_summary->hasFocus() || m_details->hasFocus())
            QApplication::focusWidget()->clearFocus();
    });
    watch(this, screen.changes(), Change::status | Change::busy, [this] { redraw(); });
    connect(&screen, &ChangesScreenState::commitDraftPosted, m_state, &CommitDraftState::takeDraft);
    connect(qApp, &QApplication::focusChanged, this, &CommitBox::followFocus);

    spawn(m_state->loadCandidates(), m_state, QStringLiteral("reading the co-author candidates"));
    // The target, the counter and the tips start with empty text and get their first content here.
    // redraw touches the header, the fields and the send button, so it has to follow their
    // creation.
    redraw();
}

CommitBox::~CommitBox()
{
    // Its fields lose the keyboard while they are destroyed, after this part of the box is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void CommitBox::focusSummary() { m_summary->setFocus(Qt::OtherFocusReason); }

void CommitBox::commit()
{
    // The shortcuts reach this even while the send button is disabled, so the state is asked again
    // here.
    if (m_state->canCommit())
        spawn(m_state->commit(), m_state, QStringLiteral("committing"));
}

// The box is repainted on every focus change, since its outline depends on both fields, while the
// signal reports the summary alone and only when its value flips. Moving from summary to details
// emits false and keeps the outline bright; leaving the details for a widget outside the box emits
// nothing and dims it.
void CommitBox::followFocus()
{
    m_box->update();
    const bool focused = m_summary->hasFocus();
    if (focused == m_summaryFocused)
        return;
    m_summaryFocused = focused;
    Q_EMIT summaryFocusChanged(focused);
}

void CommitBox::redraw()
{
    const CommitDraftState& state = *m_state;
    // setText and setPlainText move the caret and drop the undo history, so a field that already
    // matches is left alone. This relies on the state giving back the text as typed: if setSummary
    // trimmed it, a space typed at the end would vanish at once.
    if (m_summary->text() != state.summary())
        m_summary->setText(state.summary());
    if (m_details->toPlainText() != state.details())
        m_details->setPlainText(state.details());

    m_commitWord->setVisible(state.showsCommitWord());
    m_target->setText(state.targetLine());
    m_amend->setEnabled(state.canAmend());
    m_amend->update();
    m_amendTip->setText(state.amendTip());

    const std::optional<CommitDraftState::Counter> counter = state.counter();
    m_counter->setVisible(counter.has_value());
    if (counter) {
        m_counter->setText(QString::number(counter->count));
        m_counter->setColour(counter->amber ? Palette::warn : Palette::faint);
    }

    showChips();
    const bool ready = state.canCommit();
    m_send->setLook(state.buttonLabel(), Palette::text, ready);
    m_send->setEnabled(ready);
    m_sendTip->setText(state.buttonTip());
}

void CommitBox::showChips()
{
    // redraw runs on each change of the draft, so the chips are rebuilt only when the list
    // differs; otherwise an unrelated change would replace them.
    if (m_chipsShown == m_state->coauthors())
        return;
    m_chipsShown = m_state->coauthors();
    // A chip may be the one being clicked: it goes once its click is over.
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            chip->hide();
            chip->deleteLater();
        }
        // takeAt hands the layout item over and the item does not own its widget, so the two are
        // deleted separately.
        delete item;
    }
    for (const QString& identity : std::as_const(m_chipsShown)) {
        auto* chip = new PlainButton(0, 6, int(chipHeight));
        chip->setObjectName(QStringLiteral("commitCoauthorChip"));
        chip->add(new KitLabel(CommitDraftState::nameOf(identity) + QStringLiteral(" ×"),
            {.size = chipSize, .colour = Palette::soft, .elide = Qt::ElideRight}));
        chip->setBackground([](QPainter& painter, const QRectF& frame, bool) {
            painter.setRenderHint(QPainter::Antialiasing);
            Surfaces::fill(painter, frame, 4, Palette::white(0.06));
        });
        chip->setCursor(Qt::PointingHandCursor);
        attachTip(chip, QStringLiteral("Remove ") + identity);
        // The identity is captured by value: removing it can bring showChips back, which replaces
        // m_chipsShown while this click is still running.
        connect(
            chip, &QAbstractButton::clicked, m_state, [state = m_state, identity] { state->removeCoauthor(identity); });
        m_chips->addWidget(chip);
    }
}

void CommitBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state->takeDraft();
}

void CommitBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The panel itself paints just this line along its top edge; the BoxFrame paints its own
    // ground.
    painter.fillRect(QRectF(0, 0, width(), 1), Palette::rule);
}
