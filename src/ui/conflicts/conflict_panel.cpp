/*
 * Draws the conflict card and turns its clicks and keys into calls on the session. The constructor
 * builds the header and footer once and leaves an empty holder between them; a signal from the
 * session for its phase, files or selection runs one redraw that updates the header's and footer's
 * texts and replaces the whole body. Picks flow one way: a button calls the session, the session
 * signals, and the redraw reads the new state back, so no widget keeps a pick of its own.
 * Cancelling and finishing run as coroutines that hold no pointer to the panel, because clearing
 * the resolution takes the card down while they are still running.
 */
#include "ui/conflicts/conflict_panel.h"

#include "core/spawn.h"
#include "model/overlays.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/segment_style.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/kit/type_scale.h"
#include "workingcopy/conflict_resolving.h"
#include "workingcopy/conflict_session.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Kind = ConflictSession::Phase::Kind;

// Takes an unscaled size and applies scaleFontSize() itself, so callers pass TypeScale sizes as
// they are. The label has no parent until a layout adopts it.
KitLabel* label(const QString& text, double size, QColor colour, Qt::TextElideMode elide = Qt::ElideNone)
{
    return new KitLabel(text, {.size = scaleFontSize(size), .colour = colour, .elide = elide});
}

// Wraps instead of eliding, for text that has to be readable in full. Selectable text can be
// marked with the mouse only, so it adds no keyboard selection.
KitLabel* wrapped(const QString& text, double size, QColor colour, bool selectable = false)
{
    KitLabel* shown = label(text, size, colour);
    shown->setWordWrap(true);
    if (selectable)
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return shown;
}

// A box drawn as a rounded fill with an optional border.
class RoundBox final : public QWidget {
public:
    // A fully transparent border means no outline at all: paintEvent() looks at its alpha and then
    // draws without a pen.
    RoundBox(QColor fill, QColor border, double radius)
        : m_fill(fill)
        , m_border(border)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_border.alpha() ? QPen(m_border, 1) : Qt::NoPen);
        painter.setBrush(m_fill);
        // The half-point inset keeps the 1-point outline inside the widget; drawn on the edge
        // itself, its outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    double m_radius;
};

// True for the branch alone and for both orders of "both", so such a pick lights up the two sides
// of a card together. No pick lights neither.
bool branchChosen(const std::optional<ConflictPick>& pick) { return pick && *pick != ConflictPick::base; }

// The mirror of branchChosen(): only "branch" and a missing pick give false.
bool baseChosen(const std::optional<ConflictPick>& pick) { return pick && *pick != ConflictPick::branch; }

// The scroll area takes ownership of the content. It only scrolls vertically: the content is
// resized to the area's width, which is what makes the wrapped labels in it break their lines
// there.
QScrollArea* scroller(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area, its viewport and the content would otherwise paint their own background over the
    // card's fill and grain.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->setWidget(content);
    return area;
}

// Equal stretches above and below keep the content in the middle of whatever height the body gets.
QWidget* centred(QWidget* content)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}

QWidget* centredText(const QString& text, QColor colour)
{
    KitLabel* shown = wrapped(text, TypeScale::detail.size, colour);
    shown->setAlignment(Qt::AlignHCenter);
    // Keeps long messages to a readable column; the card itself is 980 wide.
    shown->setMaximumWidth(520);
    return shown;
}

} // namespace

// The three references are kept, not owned, and have to outlive the panel. The first redraw at the
// end fills the texts that are created empty here.
ConflictPanel::ConflictPanel(
    ConflictSession& session, ConflictResolving& resolving, Overlays& overlays, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_resolving(resolving)
    , m_overlays(overlays)
{
    // The size is fixed, so a long path or message has to elide, wrap or scroll and can't stretch
    // the card.
    setFixedSize(sizeHint());
    auto* column = bareColumn(this, 0);

    auto* header = new QWidget;
    header->setFixedHeight(44);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
    headerRow->setSpacing(Spacing::roomy);
    headerRow->addWidget(new KitLabel(QStringLiteral("Resolve conflicts"),
        {.size = scaleFontSize(11),
            .weight = QFont::Medium,
            .colour = Palette::faint,
            .tracking = 1.6,
            .upper = true}));
    // The title takes the spare width and gives up its middle first, which keeps the number at its
    // start and the end of the branch name in view.
    m_title = label(QString(), TypeScale::detail.size, Palette::dim, Qt::ElideMiddle);
    headerRow->addWidget(m_title, 1);
    headerRow->addSpacing(Spacing::loose);
    m_count = label(QString(), TypeScale::detail.size, Palette::faint);
    headerRow->addWidget(m_count);
    column->addWidget(header);
    column->addWidget(new Hairline(Palette::rule));

    // Holds one body at a time. Its stretch gives the body all the height that the header, the
    // footer and the two rules leave.
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyHolder, 1);
    column->addWidget(new Hairline(Palette::rule));

    auto* footer = new QWidget;
    footer->setFixedHeight(48);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(Spacing::broad, 0, Spacing::broad, 0);
    footerRow->setSpacing(Spacing::base);
    m_note = label(QString(), TypeScale::detail.size, Palette::faint, Qt::ElideRight);
    footerRow->addWidget(m_note, 1);
    footerRow->addSpacing(Spacing::loose);
    m_cancel = new StyledButton(QStringLiteral("cancel"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    m_cancel->setKeyChip(QStringLiteral("esc"));
    footerRow->addWidget(m_cancel);
    m_finish = new StyledButton(QStringLiteral("commit and push"), MiniButtonStyle{MiniButtonStyle::Tone::go});
    m_finish->setKeyChip(QStringLiteral("ctrl ↩"));
    footerRow->addWidget(m_finish);
    column->addWidget(footer);

    connect(m_cancel, &QAbstractButton::clicked, this, &ConflictPanel::cancel);
    connect(m_finish, &QAbstractButton::clicked, this, &ConflictPanel::commitAndPush);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The keys work only while the panel or a widget inside it has the focus, which is why the
    // redraw below takes the focus back when it gets lost.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ConflictPanel::cancel);
    // Qt tells the main Return key from the Enter key of the number pad, so each needs a shortcut
    // of its own.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* submit = new QShortcut(keys, this);
        submit->setContext(Qt::WidgetWithChildrenShortcut);
        connect(submit, &QShortcut::activated, this, &ConflictPanel::commitAndPush);
    }

    // Runs in full for each of the three signals. It doesn't matter which one came, because all
    // the parts read their state from the session afresh.
    const auto redraw = [this] {
        showHeader();
        showBody();
        showFooter();
        // A pick remakes the pane, and the button that had the keyboard with it:
        // the panel takes it back so that its keys still work.
        const QWidget* focus = QApplication::focusWidget();
        // The visibility test keeps the constructor's own redraw from asking for the focus before
        // the card is on screen. With no focused widget at all, isAncestorOf(nullptr) is false and
        // the panel takes the focus.
        if (isVisible() && focus != this && !isAncestorOf(focus))
            setFocus();
    };
    connect(&m_session, &ConflictSession::phaseChanged, this, redraw);
    connect(&m_session, &ConflictSession::filesChanged, this, redraw);
    connect(&m_session, &ConflictSession::selectedChanged, this, redraw);
    redraw();
    // Lets a click on an empty part of the card, or Tab, give the panel the focus that its
    // shortcuts depend on.
    setFocusPolicy(Qt::StrongFocus);
}

QSize ConflictPanel::sizeHint() const { return {980, 640}; }

// Up to 6 lines come back unchanged. With 10 lines the result is the first 3, "⋯ 4 more lines" and
// the last 3, seven lines in all.
QString ConflictPanel::cutLines(const QStringList& lines)
{
    if (lines.size() <= 6)
        return lines.join(QLatin1Char('\n'));
    QStringList shown = lines.first(3);
    shown << QStringLiteral("⋯ %1 more lines").arg(lines.size() - 6);
    shown << lines.last(3);
    return shown.join(QLatin1Char('\n'));
}

// The label keeps its text while it is hidden, so the phase decides here whether there is a count
// to report.
QString ConflictPanel::countText() const
{
    return m_session.phase().kind == Kind::ready ? m_count->givenText() : QString();
}

QString ConflictPanel::note() const { return m_note->givenText(); }

QString ConflictPanel::cancelLabel() const { return m_cancel->text(); }

bool ConflictPanel::finishEnabled() const { return m_finish->isEnabled(); }

// Serves the button, the escape key and, after a failure, the same button labelled "close". The
// session is aborted in each case before the card goes.
void ConflictPanel::cancel()
{
    ConflictResolving* resolving = &m_resolving;
    QPointer<ConflictSession> session(&m_session);
    // The pointers go in as arguments and not as captures: a coroutine keeps copies of its
    // parameters in its own frame, while captures live in the lambda object, which is gone once
    // this statement ends. The panel isn't passed either, since it can disappear before the
    // coroutine does.
    spawn(
        [](QPointer<ConflictSession> session, ConflictResolving* resolving) -> QCoro::Task<> {
            if (session) {
                // The session may be destroyed during this wait. The QPointer then turns null, and
                // the comparison that follows leaves alone another session that has taken its
                // place.
                QCoro::Task<> aborting = session->abort();
                co_await std::move(aborting);
            }
            // Whatever the abort did, the card goes.
            if (resolving->session() == session.data())
                resolving->clear();
        }(session, resolving),
        resolving, QStringLiteral("cancelling a conflict resolution"));
}

// Starts the finish and closes the card only after it has succeeded. The session's phase changes
// redraw the card in the meantime.
void ConflictPanel::commitAndPush()
{
    // The shortcuts arrive here even while the button is disabled, so the condition has to be
    // tested again.
    if (!m_session.canFinish())
        return;
    ConflictResolving* resolving = &m_resolving;
    Overlays* overlays = &m_overlays;
    QPointer<ConflictSession> session(&m_session);
    spawn(
        [](QPointer<ConflictSession> session, ConflictResolving* resolving, Overlays* overlays) -> QCoro::Task<> {
            QCoro::Task<> finishing = session->finish();
            co_await std::move(finishing);
            // Three cases end here without closing anything: the session is gone, it didn't reach
            // the done phase, or another session is the current one. After a failure the card
            // therefore stays open and shows the reason.
            if (!session || session->phase().kind != Kind::done || resolving->session() != session.data())
                co_return;
            // Read before clear(), after which the session is no longer touched. The toast belongs
            // to Overlays, so it can appear once the card has gone.
            const qint64 number = session->number();
            resolving->clear();
            overlays->showToast(ConflictResolving::doneText(number));
        }(session, resolving, overlays),
        resolving, QStringLiteral("committing a conflict resolution"));
}

// Paints the fill, then the grain, then the outline. The corners outside the rounded shape are
// left unpainted.
void ConflictPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, Palette::raised);
    painter.save();
    // Keeps the grain inside the rounded corners. The clip is undone before the outline is drawn,
    // so the line isn't trimmed by it.
    painter.setClipPath(shape);
    Grain::paint(painter, QRectF(rect()), 0.08);
    painter.restore();
    painter.setPen(QPen(Palette::white(0.07), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// The count is computed in each phase but shown only when the session is ready. With 2 of 5 picked
// it is faint; at 5 of 5 it takes the success colour.
void ConflictPanel::showHeader()
{
    m_title->setText(
        QStringLiteral("#%1 · %2 into %3").arg(m_session.number()).arg(m_session.base(), m_session.branch()));
    const bool ready = m_session.phase().kind == Kind::ready;
    m_count->setVisible(ready);
    const qint64 total = m_session.conflictCount();
    const qint64 picked = m_session.pickedCount();
    m_count->setText(QStringLiteral("%1 of %2 picked").arg(picked).arg(total));
    m_count->setColour(picked == total ? Palette::success : Palette::faint);
}

// The note starts with the text for preparing, finishing and done, and the other phases replace
// it. Note and button both ask canFinish(), so while the session is ready the promise to commit
// appears exactly when the button works.
void ConflictPanel::showFooter()
{
    const ConflictSession::Phase& phase = m_session.phase();
    const QString commits = QStringLiteral("Commits the merge on %1 and pushes it.").arg(m_session.branch());
    QString note = QStringLiteral("Your own checkout isn't touched.");
    if (phase.kind == Kind::failed)
        note = QStringLiteral("Nothing was pushed.");
    else if (phase.kind == Kind::ready)
        note = m_session.canFinish() ? commits : QStringLiteral("Pick a side for each conflict.");
    else if (phase.kind == Kind::clean)
        note = commits;
    m_note->setText(note);
    // Only the word changes: "close" still goes through cancel() and so through the session's
    // abort.
    m_cancel->setText(phase.kind == Kind::failed ? QStringLiteral("close") : QStringLiteral("cancel"));
    m_finish->setEnabled(m_session.canFinish());
}

// Replaces the body as a whole. The order matters: remember the file and scroll position, retire
// the old body, build the new one, then put the position back.
void ConflictPanel::showBody()
{
    const ConflictSession::Phase& phase = m_session.phase();
    // A pick redraws the pane in place, so the reader keeps their place in the file.
    const std::optional<QString> shownFile = m_paneFile;
    // Has to be read before readyBody() points m_pane at a new scroll area. Without a pane the
    // position is 0.
    const int keptScroll = m_pane ? m_pane->verticalScrollBar()->value() : 0;
    // The clicked button may sit in the old body: it goes once the click is over.
    if (m_body) {
        // The old body leaves the layout and is hidden at once, so it never shares the space with
        // the new one, although it exists until the event loop gets to deleteLater().
        m_bodyHolder->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget* body = nullptr;
    switch (phase.kind) {
    // Both waiting phases look alike; the session's phase text says what is going on.
    case Kind::preparing:
    case Kind::finishing: {
        auto* column = new QWidget;
        auto* items = new QVBoxLayout(column);
        items->setSpacing(Spacing::roomy);
        auto* spinner = new Spinner;
        spinner->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::dim.name()));
        spinner->setFont(monoFont(scaleFontSize(12)));
        items->addWidget(spinner, 0, Qt::AlignHCenter);
        items->addWidget(label(phase.text, TypeScale::detail.size, Palette::dim), 0, Qt::AlignHCenter);
        body = centred(column);
        break;
    }
    case Kind::failed: {
        auto* column = new QWidget;
        auto* items = new QVBoxLayout(column);
        items->setSpacing(Spacing::roomy);
        items->addWidget(label(QStringLiteral("✕"), TypeScale::detail.size, Palette::danger), 0, Qt::AlignHCenter);
        // The failure's text can be long, so it wraps, while the short waiting texts above are
        // plain labels.
        items->addWidget(centredText(phase.text, Palette::dim), 0, Qt::AlignHCenter);
        body = centred(column);
        break;
    }
    // The only phase that builds a file list and a pane; the other bodies are centred messages.
    case Kind::ready:
        body = readyBody();
        break;
    case Kind::clean:
        body =
            centred(centredText(QStringLiteral("%1 now merges into %2 without conflicts. Commit and push the merge to "
                                               "bring the branch up to date.")
                                    .arg(m_session.base(), m_session.branch()),
                Palette::dim));
        break;
    case Kind::done:
        body = centred(label(QStringLiteral("Pushed."), TypeScale::detail.size, Palette::success));
        break;
    }
    m_body = body;
    m_bodyHolder->addWidget(body);
    // The position is restored only for the same file. Selecting another one makes the two paths
    // differ, and its pane starts at the top.
    if (m_pane && m_paneFile == shownFile) {
        QScrollBar* bar = m_pane->verticalScrollBar();
        // The new pane hasn't been laid out yet, so its range can still be too short and
        // setValue() would clamp. With 400 kept and a maximum of 0, the range becomes 0 to 400 and
        // the value 400 holds; the later layout sets the real range.
        bar->setRange(0, std::max(keptScroll, bar->maximum()));
        bar->setValue(keptScroll);
    }
}

// The file list on the left has a fixed width, and the selected file's pane takes the rest. Both
// are built anew on each redraw, so the marks and counts in the list are never older than the
// session's last signal.
QWidget* ConflictPanel::readyBody()
{
    auto* body = new QWidget;
    auto* row = bareRow(body, 0);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(Spacing::base, Spacing::base, Spacing::base, Spacing::base);
    rows->setSpacing(Spacing::hair);
    for (const ConflictFile& file : m_session.files()) {
        auto* button = new PlainButton(8, 10);
        button->row()->setContentsMargins(Spacing::roomy, 7, Spacing::roomy, 7);
        const bool selected = m_session.selected() == file.path;
        if (selected)
            button->setBackground([](QPainter& painter, const QRectF& frame, bool) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::white(0.06));
                painter.drawRoundedRect(frame, 8, 8);
            });
        // "src/ui/a.cpp" gives the name "a.cpp" above the folder "src/ui". Without a slash the
        // index is -1, so mid(0) is the whole path and the folder line is left out.
        const qsizetype slash = file.path.lastIndexOf(QLatin1Char('/'));
        auto* names = new QWidget;
        auto* nameColumn = bareColumn(names, 2);
        nameColumn->addWidget(label(file.path.mid(slash + 1), TypeScale::detail.size, Palette::text, Qt::ElideRight));
        if (slash > 0)
            nameColumn->addWidget(label(file.path.left(slash), TypeScale::badge.size, Palette::faint, Qt::ElideLeft));
        button->add(names, 1);
        button->addStretch(6);
        // A file split into parts needs one decision for each conflict. A file without parts is
        // settled whole and counts as one, so its row goes from "0/1" to the tick.
        const qint64 decisions = file.parts ? file.conflicts().size() : 1;
        const qint64 made = file.pickedCount();
        button->add(made == decisions
                ? label(QStringLiteral("✓"), TypeScale::caption.size, Palette::success)
                : label(QStringLiteral("%1/%2").arg(made).arg(decisions), TypeScale::caption.size, Palette::faint));
        button->setAccessibleName(file.path);
        // The click comes long after this loop, so the lambda keeps its own copy of the path and
        // no reference to the file.
        const QString path = file.path;
        connect(button, &QAbstractButton::clicked, this, [this, path] { m_session.setSelected(path); });
        rows->addWidget(button);
    }
    rows->addStretch(1);
    QScrollArea* listScroller = scroller(list);
    listScroller->setFixedWidth(250);
    row->addWidget(listScroller);
    auto* rule = new Hairline(Palette::rule);
    // A hairline is a row by default; this one stands upright.
    rule->setFixedWidth(1);
    // Lifts the hairline's limits on its height, so that the layout can stretch it from top to
    // bottom.
    rule->setMinimumHeight(0);
    rule->setMaximumHeight(QWIDGETSIZE_MAX);
    row->addWidget(rule);
    // filePane() sets these two only when it finds the selected file. Clearing them first keeps
    // them from naming the old pane, which still exists until its delayed deletion.
    m_pane = nullptr;
    m_paneFile.reset();
    // Null when no file matches the selection; the stretch then holds the list at the left edge.
    QWidget* pane = filePane();
    if (pane)
        row->addWidget(pane, 1);
    else
        row->addStretch(1);
    return body;
}

// Shows the selected file from top to bottom, plain runs and conflicts in their order in the file,
// and records the pane and its path for showBody() to restore the scroll position.
QWidget* ConflictPanel::filePane()
{
    const ConflictFile* shown = nullptr;
    for (const ConflictFile& file : m_session.files())
        if (!shown && m_session.selected() == file.path)
            shown = &file;
    if (!shown)
        return nullptr;
    auto* content = new QWidget;
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(Spacing::ample, Spacing::ample, Spacing::ample, Spacing::ample);
    items->setSpacing(Spacing::roomy);
    items->addWidget(wrapped(shown->path, TypeScale::detail.size, Palette::text, true));
    if (shown->parts) {
        for (qsizetype index = 0; index < shown->parts->size(); ++index) {
            const ConflictPart& part = shown->parts->at(index);
            // A part is either a run of plain lines or a conflict, and lines() is null for a
            // conflict. Plain runs are only context, so they are shortened; conflicts are shown in
            // full.
            if (const QStringList* lines = part.lines()) {
                KitLabel* block = wrapped(cutLines(*lines), TypeScale::secondary.size, Palette::faint);
                block->setContentsMargins(Spacing::tight, 0, Spacing::tight, 0);
                items->addWidget(block);
            } else {
                // The card gets the position among all parts, plain runs included, not the number
                // of the conflict.
                items->addWidget(conflictCard(shown->path, index));
            }
        }
    } else {
        items->addWidget(wholeBox(shown->path));
    }
    // Keeps a short file's parts together at the top of the pane.
    items->addStretch(1);
    m_pane = scroller(content);
    m_paneFile = shown->path;
    return m_pane;
}

// The path must belong to one of the session's files that has parts, and the index must name a
// conflict among them: both are dereferenced without a check. filePane() calls it only for such
// parts.
QWidget* ConflictPanel::conflictCard(const QString& path, qsizetype part)
{
    const ConflictFile* file = nullptr;
    for (const ConflictFile& candidate : m_session.files())
        if (!file && candidate.path == path)
            file = &candidate;
    const Conflict& conflict = *file->parts->at(part).conflict();
    // The outline is a warning tint until a side is picked, so open conflicts stand out while
    // scrolling.
    auto* card = new RoundBox(
        Palette::white(0.025), conflict.pick ? Palette::white(0.06) : Palette::faded(Palette::warn, 0.35), 10);
    auto* items = new QVBoxLayout(card);
    items->setContentsMargins(Spacing::loose, Spacing::loose, Spacing::loose, Spacing::loose);
    items->setSpacing(Spacing::roomy);

    auto* sides = new QHBoxLayout;
    sides->setSpacing(Spacing::base);
    // Builds one side's box. An empty side gets "(nothing)", because a blank box wouldn't tell
    // that this side has no lines here.
    const auto side = [](const QString& name, const QStringList& lines, bool chosen) {
        auto* box = new RoundBox(chosen ? Palette::accentTint : Palette::black(0.2), QColor(Qt::transparent), 8);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(Spacing::roomy, Spacing::roomy, Spacing::roomy, Spacing::roomy);
        column->setSpacing(Spacing::snug);
        column->addWidget(
            label(name, TypeScale::caption.size, chosen ? Palette::text : Palette::faint, Qt::ElideMiddle));
        column->addWidget(lines.isEmpty()
                ? label(QStringLiteral("(nothing)"), TypeScale::detail.size, Palette::faint)
                : wrapped(lines.join(QLatin1Char('\n')), TypeScale::detail.size, Palette::soft, true));
        column->addStretch(1);
        return box;
    };
    // Both sides have the same stretch, so they share the width however long their lines are.
    sides->addWidget(
        side(QStringLiteral("this branch · ") + m_session.branch(), conflict.branch, branchChosen(conflict.pick)), 1);
    sides->addWidget(side(m_session.base(), conflict.base, baseChosen(conflict.pick)), 1);
    items->addLayout(sides);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::tight);
    // The two "both" entries differ only in which side's lines come first. The base is called by
    // its branch name, as in the title.
    const QList<std::pair<QString, ConflictPick>> picks{
        {QStringLiteral("keep this branch's"), ConflictPick::branch},
        {QStringLiteral("keep %1's").arg(m_session.base()), ConflictPick::base},
        {QStringLiteral("both, this branch first"), ConflictPick::branchThenBase},
        {QStringLiteral("both, %1 first").arg(m_session.base()), ConflictPick::baseThenBranch},
    };
    // The session is told the conflict's id together with the path, so a click doesn't depend on
    // the part's index. It is copied because the reference may not last until the click.
    const qint64 id = conflict.id;
    for (const auto& [text, pick] : picks) {
        // The pick is optional, and an empty one equals none of the four values, so an undecided
        // conflict has no button lit.
        auto* button = new StyledButton(text, SegmentStyle{conflict.pick == pick});
        const ConflictPick chosen = pick;
        connect(
            button, &QAbstractButton::clicked, this, [this, chosen, path, id] { m_session.pick(chosen, path, id); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    items->addLayout(buttons);
    return card;
}

// Stands in for the conflict cards when a file has no parts. Its answer is the file's single whole
// pick, which stays empty, with neither button lit, until the person chooses.
QWidget* ConflictPanel::wholeBox(const QString& path)
{
    std::optional<ConflictPick> whole;
    for (const ConflictFile& file : m_session.files())
        if (file.path == path && !whole)
            whole = file.whole;
    auto* box = new RoundBox(Palette::white(0.025), QColor(Qt::transparent), 10);
    auto* items = new QVBoxLayout(box);
    items->setContentsMargins(Spacing::loose, Spacing::loose, Spacing::loose, Spacing::loose);
    items->setSpacing(Spacing::roomy);
    items->addWidget(
        wrapped(QStringLiteral("This file can't be shown line by line (it's binary, or one side deleted it). "
                               "Keep one version of it whole."),
            TypeScale::detail.size, Palette::dim));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Spacing::tight);
    // There is no "both" here: without separate lines, there is nothing to put one after the
    // other.
    const QList<std::pair<QString, ConflictPick>> picks{
        {QStringLiteral("keep this branch's"), ConflictPick::branch},
        {QStringLiteral("keep %1's").arg(m_session.base()), ConflictPick::base},
    };
    for (const auto& [text, pick] : picks) {
        auto* button = new StyledButton(text, SegmentStyle{whole == pick});
        const ConflictPick chosen = pick;
        // Goes through pickWhole(), which needs only the path, since the choice covers the file
        // and not one conflict in it.
        connect(button, &QAbstractButton::clicked, this, [this, chosen, path] { m_session.pickWhole(chosen, path); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    items->addLayout(buttons);
    return box;
}
