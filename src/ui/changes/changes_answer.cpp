/*
 * Shows the latest question or typed command as a card and keeps it in step with the screen's
 * state. Changes to that state come into follow(), which asks current() what to show and, when the
 * item differs, moves its signal connections and calls rebuild(). A change within the shown
 * question goes straight to rebuild(), which throws the old content away, builds it anew from the
 * item and has fitHeight() size the card. Dismissing only notes the item's id and fades the card;
 * follow() picks the next item once the fade has ended.
 */
#include "ui/changes/changes_answer.h"

#include "changes/changes_screen_state.h"
#include "changes/changes_wording.h"
#include "changes/review/changes_ask.h"
#include "core/spawn.h"
#include "model/overlays.h"
#include "process/shell_run.h"
#include "ui/ask/code_answer_text.h"
#include "ui/changes/changes_claude_line.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spring.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/shell_block.h"
#include "workingcopy/working_copy.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using Change = ChangesScreenState::Change;

namespace {

constexpr int maxHeight = 260;
constexpr int answerInset = Spacing::wide;
const QColor cardFill = Palette::rgb(19, 19, 19);

KitLabel* words(
    const QString& text, const QColor& colour, double size = TypeScale::body.size, QWidget* parent = nullptr)
{
    return new KitLabel(text, {.size = size, .colour = colour}, parent);
}

PlainButton* textButton(const QString& name, const QString& text, const QColor& colour, double size)
{
    auto* button = new PlainButton(0);
    button->setObjectName(name);
    button->add(words(text, colour, size));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QHBoxLayout* row(int spacing, QWidget* owner)
{
    auto* layout = bareRow(owner, spacing);
    return layout;
}

// A mark, its words and what follows them, on one row.
QWidget* tickRow(const QString& mark, const QColor& colour, QWidget* text, QWidget* extra)
{
    auto* box = new QWidget;
    QHBoxLayout* layout = row(8, box);
    layout->addWidget(words(mark, colour));
    layout->addWidget(text);
    if (extra)
        layout->addWidget(extra);
    layout->addStretch(1);
    return box;
}

// The question and the copy come as QPointers held in the coroutine's frame, while the overlays
// are a plain pointer and must outlive the wait. A returned path means the changed versions were
// kept there, so the user is told where; a std::exception ends as a toast too.
QCoro::Task<> undoing(QPointer<ChangesAsk> ask, QPointer<WorkingCopy> copy, Overlays* overlays)
{
    try {
        const std::optional<QString> keptAt = co_await ask->undo(*copy);
        if (keptAt)
            overlays->showToast(
                QStringLiteral("The changed versions couldn't go to the Trash; they're in ") + *keptAt + u'.');
    } catch (const std::exception& failure) {
        overlays->showToast(QString::fromUtf8(failure.what()));
    }
}

}

ChangesAnswer::ChangesAnswer(
    ChangesScreenState& screen, Overlays& overlays, std::function<void(const QString&)> nextStep, QWidget* parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_copy(screen.copy())
    , m_overlays(overlays)
    , m_nextStep(std::move(nextStep))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("changesAnswer"));
    m_scroll->setFrameStyle(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Content taller than maxHeight still scrolls by wheel or trackpad, just without a bar.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* outer = new QVBoxLayout(this);
    // Leaves a 1 point rim for the outline drawn in paintEvent(); fitHeight() adds the same rim
    // back as 2 in height.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    watch(this, screen.changes(), Change::asks | Change::shells, [this] { follow(); });
    // The commit box matters only to an answer that carries a message: doneLine() words its tick
    // by whether the box holds that message. The item itself stays the same, so follow() would
    // return early and rebuild() is called directly.
    watch(this, screen.changes(), Change::commitBox, [this] {
        if (m_item.ask && m_item.ask->message())
            rebuild();
    });
    // The wording setting decides whether finished commands may show, so a change of it can change
    // the item.
    followWording(this, [this] { follow(); });
    follow();
}

ChangesAnswer::Item ChangesAnswer::current(
    const QList<ChangesAsk*>& asks, const QList<ShellRun*>& shells, bool showCommands, const QSet<QUuid>& hidden)
{
    // Only the last question counts: once it is dismissed, an earlier one does not come back in
    // its place.
    ChangesAsk* ask = asks.isEmpty() ? nullptr : asks.last();
    if (ask && hidden.contains(ask->id()))
        ask = nullptr;
    ShellRun* run = shells.isEmpty() ? nullptr : shells.last();
    // A "$ " command runs with commands hidden too: it shows while it runs,
    // so that it can be seen and stopped.
    if (run && (hidden.contains(run->id()) || (!showCommands && run->exit())))
        run = nullptr;
    // Both are candidates, so the start times decide: a question from 10:00:05 beats a command
    // from 10:00:03.
    if (ask && run)
        return ask->started() > run->at() ? Item{ask, nullptr} : Item{nullptr, run};
    // At most one of the two is set here, so the item never holds both.
    return {ask, run};
}

QString ChangesAnswer::fileList(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(path.section(u'/', -1));
    // Three names are listed in full; five become the first two and " and 3 more". The count left
    // over is at least 2, so "1 more" never appears.
    if (names.size() < 4)
        return names.join(QStringLiteral(", "));
    return names.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(" and ") + QString::number(names.size() - 2)
        + QStringLiteral(" more");
}

void ChangesAnswer::dismiss()
{
    if (m_item.ask)
        m_hidden.insert(m_item.ask->id());
    if (m_item.run)
        m_hidden.insert(m_item.run->id());
    // The old content stays in place while it fades; follow() then finds the id in m_hidden and
    // shows another item or hides the card.
    fade(1, 0, [this] { follow(); });
}

void ChangesAnswer::fadeIn() { fade(0, 1, {}); }

// One fade at a time: a new one takes the effect over from where it is.
void ChangesAnswer::fade(double from, double to, std::function<void()> done)
{
    // `from` is used only when no fade is under way; otherwise the effect keeps the opacity it
    // has.
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(this);
        m_fade->setOpacity(from);
        setGraphicsEffect(m_fade);
    }
    // Deleting a running animation does not emit finished, so the `done` of a fade that is taken
    // over never runs.
    for (QVariantAnimation* running : findChildren<QVariantAnimation*>(QStringLiteral("answerSpring")))
        delete running;
    // A fade in cut short at 0.6 by a dismissal goes from 0.6 to 0 instead of jumping to 1 first.
    const double start = m_fade->opacity();
    QVariantAnimation* spring = Motion::spring(
        this, Springs::quick,
        [fade = m_fade, start, to](double position) {
            // A spring can swing past its end: position 1.1 on the way from 0 to 1 would give 1.1,
            // so the value is clamped to a valid opacity.
            if (fade)
                fade->setOpacity(std::clamp(start + (to - start) * position, 0.0, 1.0));
        },
        QStringLiteral("answerSpring"));
    connect(spring, &QAbstractAnimation::finished, this, [this, done = std::move(done)] {
        // Removing the effect deletes it and clears m_fade, so the next fade starts from its own
        // `from`. It comes before done(), which may change or hide the card.
        setGraphicsEffect(nullptr);
        if (done)
            done();
    });
}

void ChangesAnswer::follow()
{
    // The end of a run may take it off the card.
    ShellRun* last = m_screen.shells().isEmpty() ? nullptr : m_screen.shells().last();
    // The last command is watched even when it is not the item shown, since its end can change
    // what current() picks. The old connection is dropped first, so one run at a time calls
    // follow().
    if (last != m_watchedRun) {
        if (m_watchedRun)
            m_watchedRun->disconnect(this);
        m_watchedRun = last;
        if (last)
            connect(last, &ShellRun::changed, this, &ChangesAnswer::follow);
    }
    const Item item = current(m_screen.asks(), m_screen.shells(), !plainWording(), m_hidden);
    // The same item needs no new build: a question's own signals reach rebuild(), and a command's
    // block reports its own height. The test of m_content lets the first call through, even with
    // nothing to show.
    if (item == m_item && m_content)
        return;
    m_item = item;
    // Without this, a question no longer shown would go on rebuilding the card, and one shown
    // again would be connected twice.
    if (m_watched)
        m_watched->disconnect(this);
    m_watched = item.ask;
    if (item.ask) {
        for (auto signal : {&ChangesAsk::stateChanged, &ChangesAsk::answerChanged, &ChangesAsk::changedChanged,
                 &ChangesAsk::undoneChanged})
            connect(item.ask, signal, this, &ChangesAnswer::rebuild);
    }
    rebuild();
}

void ChangesAnswer::rebuild()
{
    // The labels, rows and buttons of the old card are children of this widget, so one delete
    // takes them all along.
    delete m_content;
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(answerInset, answerInset, answerInset, answerInset);
    if (m_item.ask)
        showQuestion(*m_item.ask);
    else if (m_item.run)
        showRun(*m_item.run);
    // Set only after the layout is filled, as QScrollArea expects; the scroll area owns the widget
    // from here on.
    m_scroll->setWidget(m_content);
    // Must come before fitHeight(), which does nothing while the card is not visible.
    setVisible(m_item.ask || m_item.run);
    fitHeight();
}

void ChangesAnswer::showRun(ShellRun& run)
{
    m_column->setSpacing(Spacing::snug);
    auto* block = new ShellBlock(&run, m_content);
    // Growing output changes the height without a rebuild, so the card has to be fitted again from
    // here.
    connect(block, &ShellBlock::heightChanged, this, &ChangesAnswer::fitHeight);
    m_column->addWidget(block);
    auto* dismiss = textButton(
        QStringLiteral("answerDismiss"), QStringLiteral("dismiss"), Palette::faint, TypeScale::secondary.size);
    connect(dismiss, &QAbstractButton::clicked, this, &ChangesAnswer::dismiss);
    m_column->addWidget(dismiss, 0, Qt::AlignRight);
}

void ChangesAnswer::showQuestion(ChangesAsk& ask)
{
    m_column->setSpacing(Spacing::loose);
    auto* you = new ChangesClaudeLine(QStringLiteral("you"), m_content);
    auto* question = new QLabel(ask.question());
    question->setObjectName(QStringLiteral("answerQuestion"));
    // Keeps markup typed in a question, such as "<b>", as the characters it is instead of letting
    // the label format it.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setFont(TypeScale::body.font());
    QPalette colours = question->palette();
    colours.setColor(QPalette::WindowText, Palette::text);
    question->setPalette(colours);
    you->add(question);
    m_column->addWidget(you);
    m_column->addWidget(questionState(ask));
    if (ask.state() == ChangesAsk::State::done)
        m_column->addWidget(bottomRow(ask));
    else if (ask.state() == ChangesAsk::State::failed && !ask.changed().isEmpty())
        // A stopped or failed run may have edited files before it ended.
        m_column->addWidget(changedFiles(ask));
}

// Builds the outcome under the question. Done and working have their own branches; any other state
// is shown as a failure with its text.
QWidget* ChangesAnswer::questionState(ChangesAsk& ask)
{
    if (ask.state() == ChangesAsk::State::done)
        return doneLine(ask);
    auto* line = new QWidget(m_content);
    QHBoxLayout* layout = row(ask.state() == ChangesAsk::State::working ? 10 : 8, line);
    if (ask.state() == ChangesAsk::State::working) {
        layout->addWidget(words(ask.agent().id + QStringLiteral(" is reading your changes…"), Palette::dim));
        auto* seconds = words(QStringLiteral("0s"), Palette::faint);
        seconds->setObjectName(QStringLiteral("answerSeconds"));
        layout->addWidget(seconds);
        // The seconds are counted from the question's start, not from when the label was made, so
        // a rebuild doesn't restart them: 75 seconds after the start it reads "75s". A clock set
        // back gives 0, not a negative number.
        new Ticker(seconds, 1000, [seconds, started = ask.started()](const QDateTime& now) {
            seconds->setText(QString::number(std::max<qint64>(0, started.secsTo(now))) + u's');
        });
        layout->addStretch(1);
        auto* stop =
            textButton(QStringLiteral("answerStop"), QStringLiteral("stop"), Palette::dim, TypeScale::body.size);
        // Goes to the question itself; the card follows when the question signals its new state.
        connect(stop, &QAbstractButton::clicked, &ask, &ChangesAsk::stop);
        layout->addWidget(stop);
        return line;
    }
    layout->addWidget(words(QStringLiteral("✕"), Palette::danger), 0, Qt::AlignTop);
    auto* failure = words(ask.failure(), Palette::soft);
    failure->setObjectName(QStringLiteral("answerFailure"));
    failure->setWordWrap(true);
    layout->addWidget(failure, 1, Qt::AlignTop);
    // Undo is offered only while there are changed files that have not been put back. bottomRow()
    // keeps the same rule for a finished question.
    if (!ask.changed().isEmpty() && !ask.undone())
        layout->addWidget(undoButton(ask), 0, Qt::AlignTop);
    auto* dismiss = textButton(
        QStringLiteral("answerDismiss"), QStringLiteral("dismiss"), Palette::faint, TypeScale::secondary.size);
    connect(dismiss, &QAbstractButton::clicked, this, &ChangesAnswer::dismiss);
    layout->addWidget(dismiss, 0, Qt::AlignTop);
    return line;
}

// Stacks what a finished question left behind: the answer, the message's tick and the changed
// files, each only if there is one. With none of them the line is just the agent's name.
QWidget* ChangesAnswer::doneLine(ChangesAsk& ask)
{
    auto* line = new ChangesClaudeLine(ask.agent().id, m_content);
    line->setObjectName(QStringLiteral("answerDone"));
    if (!ask.answer().isEmpty()) {
        QWidget* answer = codeAnswerText(ask.answer());
        answer->setObjectName(QStringLiteral("answerText"));
        line->add(answer);
    }
    if (const std::optional<ChangesAsk::Message>& message = ask.message()) {
        // Compared afresh at each build, so editing the commit box can turn this tick into the
        // offer below, and back.
        if (m_screen.boxHolds(message->summary, message->body))
            line->add(tickRow(QStringLiteral("✓"), Palette::good,
                words(QStringLiteral("The message is in the commit box on the left, ready to edit."), Palette::dim),
                nullptr));
        else {
            auto* use = textButton(QStringLiteral("answerUseMessage"), QStringLiteral("use it instead"), Palette::dim,
                TypeScale::body.size);
            // The handler keeps its own copy of the message, as `message` is only a reference into
            // the question.
            connect(use, &QAbstractButton::clicked, this,
                [this, written = *message] { m_screen.setCommitDraft(written.summary, written.body); });
            line->add(tickRow(QStringLiteral("✓"), Palette::good,
                words(QStringLiteral("Message written. The commit box keeps the words you typed."), Palette::dim),
                use));
        }
    }
    if (!ask.changed().isEmpty())
        line->add(changedFiles(ask));
    return line;
}

QWidget* ChangesAnswer::changedFiles(ChangesAsk& ask)
{
    // One flag switches the verb, the mark and its colour together, and drops "nothing committed"
    // once the files are back.
    const bool undone = ask.undone();
    auto* files =
        new KitLabel((undone ? QStringLiteral("put back ") : QStringLiteral("changed ")) + fileList(ask.changed()),
            {.size = TypeScale::body.size, .colour = Palette::dim, .elide = Qt::ElideMiddle});
    files->setObjectName(QStringLiteral("answerChanged"));
    return tickRow(undone ? QStringLiteral("↺") : QStringLiteral("✓"), undone ? Palette::dim : Palette::good, files,
        undone ? nullptr : words(QStringLiteral("nothing committed"), Palette::faint));
}

QWidget* ChangesAnswer::undoButton(ChangesAsk& ask)
{
    auto* undo =
        textButton(QStringLiteral("answerUndo"), QStringLiteral("undo"), Palette::dim, TypeScale::secondary.size);
    attachTip(
        undo, QStringLiteral("Put these files back as they were. The changed versions go to the Trash."), std::nullopt);
    // The question is held by reference and must live as long as this button. `this->` is needed
    // because the local `undo` hides the method of that name.
    connect(undo, &QAbstractButton::clicked, this, [this, &ask] { this->undo(ask); });
    return undo;
}

QWidget* ChangesAnswer::bottomRow(ChangesAsk& ask)
{
    auto* box = new QWidget(m_content);
    QHBoxLayout* layout = row(8, box);
    for (const QString& step : ask.next()) {
        auto* chip = new StyledButton(step, CodeChipStyle{}, box);
        chip->setObjectName(QStringLiteral("answerNext"));
        // The step's text is copied into the handler, since the loop's reference ends before a
        // click comes.
        connect(chip, &QAbstractButton::clicked, this, [this, step] { m_nextStep(step); });
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    if (!ask.changed().isEmpty() && !ask.undone())
        layout->addWidget(undoButton(ask));
    auto* dismiss = textButton(
        QStringLiteral("answerDismiss"), QStringLiteral("dismiss"), Palette::faint, TypeScale::secondary.size);
    connect(dismiss, &QAbstractButton::clicked, this, &ChangesAnswer::dismiss);
    layout->addWidget(dismiss);
    return box;
}

void ChangesAnswer::undo(ChangesAsk& ask)
{
    // The work goes on after this call returns; undoing() holds weak pointers, which become null
    // if the question or the copy is destroyed meanwhile.
    spawn(undoing(QPointer<ChangesAsk>(&ask), QPointer<WorkingCopy>(&m_copy), &m_overlays), this,
        QStringLiteral("undoing a question's edits"));
}

void ChangesAnswer::fitHeight()
{
    if (!m_content || !isVisible())
        return;
    // Wrapped text gets taller as the card gets narrower, so the height is worked out for the
    // viewport's present width, taken as at least 1.
    const int width = std::max(1, m_scroll->viewport()->width());
    QLayout* layout = m_content->layout();
    const int wanted =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // Content of 120 gives a card of 122; content of 400 is held to 260 and scrolls.
    const int height = std::min(maxHeight, wanted + 2);
    // Setting the height brings a resize event, which calls this method again; an unchanged height
    // ends that round. The maximum is checked too, so a card that merely happens to have the right
    // height still gets it fixed.
    if (height != this->height() || maximumHeight() != height) {
        setFixedHeight(height);
        Q_EMIT resized();
    }
}

void ChangesAnswer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void ChangesAnswer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half point inset keeps a thin outline inside the widget, where its edge would otherwise
    // be cut off.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    Surfaces::fill(painter, area, 12, cardFill);
    Surfaces::outline(painter, area, 12, Palette::white(0.06));
}
