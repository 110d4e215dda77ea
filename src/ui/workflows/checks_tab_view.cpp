/*
 * Draws a pull request's checks from the state a ChecksTab holds: a card for each failed check,
 * then one box with a row for each of the others, which can unfold to steps and a log. The tab's
 * change signals all lead to rebuild, which makes the whole body anew, while clicks only call the
 * tab and alter nothing here themselves. What survives a rebuild is the detail views, kept by
 * check name in m_details, and m_unfolded, the names that were open at the last rebuild. The
 * detail views must leave the old body before it goes, or they would be deleted with it.
 */
#include "ui/workflows/checks_tab_view.h"

#include "model/showcase.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/row_box.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/spring.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/markdown/markdown_view.h"
#include "ui/workflows/check_detail_view.h"
#include "workflows/check_detail.h"
#include "workflows/checks_tab.h"
#include "workflows/fix_it_mission.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

QHBoxLayout* row(QWidget* host, int spacing)
{
    auto* line = bareRow(host, spacing);
    return line;
}

// A spinner and a dim text, 8 apart.
QWidget* busyLine(const QString& text, double size, int spacing = 8)
{
    // Made without a parent, as the other helpers' widgets are; the layout it is added to gives it
    // one and so owns it.
    auto* holder = new QWidget;
    QHBoxLayout* line = row(holder, spacing);
    line->addWidget(tintedSpinner(size, Palette::dim));
    line->addWidget(new KitLabel(text, {.size = size, .colour = Palette::faint}));
    line->addStretch(1);
    return holder;
}

// Plain, selectable text that wraps; GitHub's texts go through here.
QLabel* plainText(const QString& text, double size, const QColor& colour)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    // A space stands in for an empty text so that the label still takes up a line, as for an
    // annotation without a message.
    label->setText(text.isEmpty() ? QStringLiteral(" ") : text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(monoFont(size));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

// The symbol "arrow.up.right" that opens the check's page in the browser.
QWidget* openOnGitHub(const QString& url, double side, const QColor& colour)
{
    auto* button = new PlainButton([] { return QSize(18, 18); },
        [side, colour](QPainter& painter, const QRectF& rect) {
            Icons::paint(painter, rect, QStringLiteral("arrow.up.right"), side, colour);
        },
        [url] { openExternal(url); });
    button->setObjectName(QStringLiteral("openOnGitHub"));
    button->setCursor(Qt::PointingHandCursor);
    attachTip(button, QStringLiteral("Open on GitHub"), std::nullopt, true);
    return button;
}

// Picks the colour by the mark a line starts with, and the space after the mark is part of the
// test: "✕ link failed" is red, while "✕link" and an empty line get the ordinary soft colour.
QColor logLineColour(const QString& line)
{
    if (line.startsWith(QStringLiteral("✕ ")))
        return Palette::danger;
    if (line.startsWith(QStringLiteral("! ")))
        return Palette::dim;
    if (line.startsWith(QStringLiteral("▸ ")))
        return Palette::faint;
    return Palette::soft;
}

// A widget that paints a rounded fill (and an optional outline) behind its
// children.
class Plate final : public QWidget {
public:
    Plate(double radius, QColor fill, std::optional<QColor> outline = std::nullopt)
        : m_radius(radius)
        , m_fill(std::move(fill))
        , m_outline(std::move(outline))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, rect(), m_radius, m_fill);
        if (m_outline)
            Surfaces::outline(painter, rect(), m_radius, *m_outline);
    }

private:
    double m_radius;
    QColor m_fill;
    std::optional<QColor> m_outline;
};

// The end of the job's log: each line in its colour, selectable.
QWidget* logBox(const QStringList& lines)
{
    auto* box = new Plate(8, Palette::black(0.25));
    box->setObjectName(QStringLiteral("logBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(Spacing::loose, Spacing::loose, Spacing::loose, Spacing::loose);
    column->setSpacing(Spacing::hair);
    // Empty lines become a space, so a gap in the log keeps its height.
    for (const QString& line : lines) {
        // Wrapped anywhere: one long line must not widen the card past its buttons.
        auto* shown = new TextBlock(
            line.isEmpty() ? QStringLiteral(" ") : line, {TypeScale::secondary.font(), logLineColour(line)});
        shown->setObjectName(QStringLiteral("logLine"));
        shown->setSelectable(true);
        column->addWidget(shown);
    }
    return box;
}

// One entry of the box: a check's row and, while unfolded, its detail, with a
// hairline under it unless it is the last.
class BoxEntry final : public QWidget {
public:
    explicit BoxEntry(bool last)
        : m_last(last)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_last)
            return;
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::white(0.05));
    }

private:
    bool m_last;
};

// The row's chevron, a quarter turn down while unfolded; see-through without
// a run id, keeping its column.
class Chevron final : public QWidget {
public:
    Chevron(bool down, bool shown)
        : m_down(down)
        , m_shown(shown)
    {
        setFixedSize(10, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin moved to the middle, the quarter turn leaves the icon in place. In the
        // 10 by 14 widget the origin is (5, 7), so the icon's square spans 0 to 10 across and 2 to
        // 12 down, turned or not.
        painter.translate(width() / 2.0, height() / 2.0);
        if (m_down)
            painter.rotate(90);
        Icons::paint(painter, QRectF(-5, -5, 10, 10), QStringLiteral("chevron.right"), 8, Palette::faint, QFont::Bold);
    }

private:
    bool m_down;
    bool m_shown;
};

struct StateFace {
    QString mark; // empty: a spinner
    QColor colour;
    QString word;
};

// Gives the mark, its colour and the word for a row of the other checks. There is no default case,
// so a compiler that warns about unhandled enum values points here when a state is added; such a
// value would be shown as failed.
StateFace stateFace(PRCheck::State state)
{
    switch (state) {
    case PRCheck::State::running:
        return {QString(), Palette::dim, QStringLiteral("running")};
    case PRCheck::State::neutral:
        return {QStringLiteral("◦"), Palette::dim, QStringLiteral("neutral")};
    case PRCheck::State::pass:
        return {QStringLiteral("✓"), Palette::good, QStringLiteral("passed")};
    case PRCheck::State::skipped:
        return {QStringLiteral("–"), Palette::faint, QStringLiteral("skipped")};
    case PRCheck::State::fail:
        break;
    }
    return {QStringLiteral("✕"), Palette::danger, QStringLiteral("failed")};
}

// The place of an annotation: "workflow" for the workflow file's folder,
// else the path and its line.
QString annotationPlace(const GHAnnotation& annotation)
{
    if (annotation.path == QLatin1String(".github"))
        return QStringLiteral("workflow");
    if (annotation.startLine)
        return annotation.path + u':' + QString::number(*annotation.startLine);
    return annotation.path;
}

}

ChecksTabView::ChecksTabView(ChecksTab& tab, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_session(session)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The braced list needs all these signals to have the same type, so one with other parameters
    // must be connected on its own.
    for (auto changed : {&ChecksTab::pageChanged, &ChecksTab::failuresChanged, &ChecksTab::rerunningChanged,
             &ChecksTab::openChanged, &ChecksTab::actionsNoteChanged})
        connect(&tab, changed, this, &ChecksTabView::rebuild);
    rebuild();
}

// Null for a check that has no view, and also once a view has deleted itself, since the map holds
// QPointers.
CheckDetailView* ChecksTabView::detailView(const QString& name) const { return m_details.value(name); }

// Runs in a fixed order: free the detail views, drop the old body, build the new one, then sort
// out which views to keep. The building step reads m_details and m_unfolded as the last rebuild
// left them, so both are replaced only at the end.
void ChecksTabView::rebuild()
{
    // The open details keep their views (and the logs loaded in them).
    for (const QPointer<CheckDetailView>& view : std::as_const(m_details))
        if (view)
            view->setParent(nullptr);
    // A click on one of its own rows may be what rebuilds it: the old body
    // leaves the tab now and is deleted once that click is handled.
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* stack = bareColumn(m_body, 12);
    m_column->addWidget(m_body);

    // Stays empty while the checks load or when there are none, so the clean-up below then drops
    // every detail view.
    QSet<QString> unfolded;
    if (!m_tab.loaded()) {
        stack->addWidget(busyLine(QStringLiteral("Loading checks…"), TypeScale::primary.size));
    } else if (m_tab.checks().isEmpty()) {
        stack->addWidget(new KitLabel(
            checksEmptyLine(m_tab.actionsNote()), {.size = TypeScale::primary.size, .colour = Palette::faint}));
    } else {
        // With a single failure the button on its card is enough, so this one appears from two on.
        // It is disabled while any check is being run again.
        const qsizetype rerunnable = m_tab.rerunnableFailures().size();
        if (rerunnable >= 2) {
            auto* all = new StyledButton(rerunAllLabel(rerunnable), MiniButtonStyle{});
            all->setObjectName(QStringLiteral("rerunAll"));
            all->setEnabled(m_tab.rerunning().isEmpty());
            // The lambda holds the tab itself and not the button or this view; with this view as
            // the context, the connection ends when the view does.
            ChecksTab* tab = &m_tab;
            connect(all, &QAbstractButton::clicked, this, [tab] { tab->rerunAll(); });
            stack->addWidget(all, 0, Qt::AlignRight);
        }
        // Failed checks become cards in the tab's order as the loop meets them. The rest are only
        // noted here and go into one box after the last card, wherever they stood in the list.
        bool others = false;
        for (const PRCheck& check : m_tab.checks()) {
            if (check.state == PRCheck::State::fail)
                stack->addWidget(failureCard(check));
            else
                others = true;
        }
        if (others)
            stack->addWidget(otherChecks());
        // Failed checks count too: one that still has a detail keeps its view, though only the
        // rows of the others box show one.
        for (const PRCheck& check : m_tab.checks())
            if (m_tab.detail(check.name))
                unfolded.insert(check.name);
    }
    // Copies the views worth keeping into a new map instead of erasing while iterating. Views that
    // are already gone are skipped, and those of folded checks are deleted once control is back in
    // the event loop.
    QHash<QString, QPointer<CheckDetailView>> details;
    for (auto view = m_details.cbegin(); view != m_details.cend(); ++view) {
        if (!view.value())
            continue;
        if (unfolded.contains(view.key()))
            details.insert(view.key(), view.value());
        else
            view.value()->deleteLater();
    }
    m_details = details;
    m_unfolded = unfolded;
    // Takes up the spare height, so the cards stay at the top at their own size.
    stack->addStretch(1);
}

QWidget* ChecksTabView::failureCard(const PRCheck& check)
{
    auto* card = new Plate(10, Palette::white(0.025), Palette::faded(Palette::danger, 0.25));
    card->setObjectName(QStringLiteral("failure:") + check.name);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(Spacing::ample, Spacing::ample, Spacing::ample, Spacing::ample);
    stack->setSpacing(Spacing::wide);

    // A failure has an entry only once it has been read. Until then the iterator is the end and
    // must not be followed, so the end test comes first and the card says "failed".
    const auto failure = m_tab.failures().constFind(check.name);
    const bool notStarted = failure != m_tab.failures().cend() && failure->notStarted;
    auto* first = new QWidget;
    QHBoxLayout* line = row(first, 10);
    line->addWidget(new KitLabel(QStringLiteral("✕"), {.size = TypeScale::primary.size, .colour = Palette::danger}));
    line->addWidget(
        new KitLabel(check.name, {.size = TypeScale::primary.size, .colour = Palette::text, .elide = Qt::ElideRight}),
        0);
    line->addWidget(new KitLabel(notStarted ? QStringLiteral("didn't run") : QStringLiteral("failed"),
        {.size = TypeScale::primary.size, .colour = Palette::faded(Palette::danger, 0.85)}));
    line->addStretch(1);
    line->addSpacing(Spacing::base);
    if (m_tab.canRerun(check)) {
        // The spinner takes the button's place, so the same check can't be asked for again from
        // here while it is being re-run.
        if (m_tab.rerunning().contains(check.name)) {
            line->addWidget(busyLine(QStringLiteral("re-running"), TypeScale::secondary.size, 6));
        } else {
            auto* again = new StyledButton(QStringLiteral("↻ re-run"), MiniButtonStyle{});
            again->setObjectName(QStringLiteral("rerun"));
            attachTip(again, QStringLiteral("Run this check again"));
            ChecksTab* tab = &m_tab;
            // The check is captured by value: the reference points into the tab's list, which may
            // have changed by the time of the click.
            connect(again, &QAbstractButton::clicked, this, [tab, check] { tab->rerun({check}); });
            line->addWidget(again);
        }
    }
    if (check.url)
        line->addWidget(openOnGitHub(*check.url, 11, Palette::dim));
    stack->addWidget(first);
    // Without a body the card is just its head line.
    if (QWidget* body = cardBody(check))
        stack->addWidget(body);
    return card;
}

// Returns what goes under the card's head line, or null when there is nothing to say. A failure
// that was read and did start shows, as far as it has them, the step, the annotations, the
// summary, the end of the log, a note on the log and the offer of a fix, in that order.
QWidget* ChecksTabView::cardBody(const PRCheck& check)
{
    const auto found = m_tab.failures().constFind(check.name);
    if (found == m_tab.failures().cend()) {
        // A run id without an entry means that the failure is still to be read; a later rebuild
        // replaces this line once the entry is there.
        if (check.runID)
            return busyLine(QStringLiteral("Reading the log…"), TypeScale::body.size);
        // A commit status has no details; its one-line description says what it can.
        return check.title ? plainText(*check.title, TypeScale::body.size, Palette::soft) : nullptr;
    }
    const CheckFailure& failure = *found;
    auto* body = new QWidget;
    auto* stack = bareColumn(body, 14);
    if (failure.notStarted) {
        auto* never = new QWidget;
        auto* lines = bareColumn(never, 8);
        lines->addWidget(plainText(*failure.notStarted, TypeScale::body.size, Palette::soft));
        auto* why =
            new KitLabel(QStringLiteral("GitHub never started this job, so there's nothing in the code to fix."),
                {.size = TypeScale::detail.size, .colour = Palette::faint});
        why->setWordWrap(true);
        lines->addWidget(why);
        stack->addWidget(never);
        // Leaves before the fix button, since a job that never ran gives a mission nothing to work
        // on.
        return body;
    }
    if (failure.step) {
        auto* stepLine = new QWidget;
        QHBoxLayout* line = row(stepLine, 8);
        line->addWidget(new KitLabel(QStringLiteral("step"), {.size = TypeScale::body.size, .colour = Palette::faint}));
        QLabel* name = plainText(*failure.step, TypeScale::body.size, Palette::soft);
        name->setObjectName(QStringLiteral("step"));
        line->addWidget(name, 1);
        stack->addWidget(stepLine);
    }
    for (const GHAnnotation& annotation : failure.annotations) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("annotation"));
        auto* lines = bareColumn(block, 4);
        // Just the level "failure" turns the place red; other levels stay dim.
        const bool failed = annotation.annotationLevel == QLatin1String("failure");
        QLabel* place =
            plainText(annotationPlace(annotation), TypeScale::secondary.size, failed ? Palette::danger : Palette::dim);
        place->setObjectName(QStringLiteral("place"));
        lines->addWidget(place);
        lines->addWidget(plainText(annotation.message.value_or(QString()), TypeScale::body.size, Palette::soft));
        stack->addWidget(block);
    }
    if (failure.summary && !failure.summary->isEmpty())
        stack->addWidget(new MarkdownView(*failure.summary, 24, std::nullopt, false));
    if (!failure.log.isEmpty())
        stack->addWidget(logBox(failure.log));
    if (failure.logNote) {
        QLabel* note = plainText(*failure.logNote, TypeScale::detail.size, Palette::faint);
        note->setObjectName(QStringLiteral("logNote"));
        stack->addWidget(note);
    }
    if (m_tab.offersFixIt()) {
        auto* fixRow = new QWidget;
        QHBoxLayout* line = row(fixRow, 12);
        // This stretch and the one after the note centre the button and its note as a pair.
        line->addStretch(1);
        auto* fix = new PlainButton(6, 12, 28);
        fix->setObjectName(QStringLiteral("fixIt"));
        fix->setCursor(Qt::PointingHandCursor);
        fix->setBackground([](QPainter& painter, const QRectF& rect, bool) {
            painter.setRenderHint(QPainter::Antialiasing);
            Surfaces::fill(painter, rect, 6, Palette::lightFill);
        });
        auto* play = new QLabel(QStringLiteral("▶"));
        play->setTextFormat(Qt::PlainText);
        QFont playFont = TypeScale::mark.font();
        playFont.setPointSizeF(9);
        play->setFont(playFont);
        QPalette ink = play->palette();
        ink.setColor(QPalette::WindowText, Palette::ink);
        play->setPalette(ink);
        fix->add(play);
        fix->add(new KitLabel(QStringLiteral("fix with a mission"),
            {.size = TypeScale::body.size, .weight = QFont::Medium, .colour = Palette::ink}));
        ChecksTab* tab = &m_tab;
        // As with the re-run button, the lambda keeps its own copy of the check for the click.
        connect(fix, &QAbstractButton::clicked, this, [tab, check] { tab->fixIt(check); });
        line->addWidget(fix);
        auto* note = new KitLabel(fixItNote(m_tab.sameRepo(), m_tab.pull()),
            {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideMiddle});
        note->setObjectName(QStringLiteral("fixItNote"));
        line->addWidget(note, 0);
        line->addStretch(1);
        stack->addWidget(fixRow);
    }
    return body;
}

QWidget* ChecksTabView::otherChecks()
{
    auto* box = new Plate(10, Palette::white(0.02), Palette::white(0.07));
    box->setObjectName(QStringLiteral("otherChecks"));
    auto* rows = bareColumn(box, 0);
    // The others are collected first because a row must know whether it is the last one shown. For
    // pass, running, fail the list has two entries, so the running check at index 1 goes without a
    // hairline although it isn't the last check of the tab.
    QList<PRCheck> others;
    for (const PRCheck& check : m_tab.checks())
        if (check.state != PRCheck::State::fail)
            others.append(check);
    for (qsizetype i = 0; i < others.size(); ++i)
        rows->addWidget(otherRow(others[i], i == others.size() - 1));
    return box;
}

QWidget* ChecksTabView::otherRow(const PRCheck& check, bool last)
{
    auto* entry = new BoxEntry(last);
    entry->setObjectName(QStringLiteral("check:") + check.name);
    auto* column = bareColumn(entry, 0);

    // Having a detail in the tab is what makes a check unfolded; the row keeps no fold state of
    // its own and is drawn anew from the tab.
    const bool unfolded = m_tab.detail(check.name) != nullptr;
    ChecksTab* tab = &m_tab;
    // Only a check with a run id has something to unfold, so the others get an empty function. The
    // copy of the check matters here: the reference points into a list that is gone once
    // otherChecks returns.
    auto* line = new BoxRow(true, 38,
        check.runID ? std::function<void()>([tab, check] { tab->toggleOpen(check); }) : std::function<void()>());
    line->setObjectName(QStringLiteral("row"));
    QHBoxLayout* parts = line->content();
    parts->setSpacing(Spacing::roomy);
    // A row with a title has several lines, so its parts line up at the top with 10 points of
    // padding; a row with just a name centres them in its height.
    const int vertical = check.title ? 10 : 0;
    parts->setContentsMargins(16, vertical, 16, vertical);
    const Qt::Alignment align = check.title ? Qt::AlignTop : Qt::AlignVCenter;
    parts->addWidget(new Chevron(unfolded, bool(check.runID)), 0, align);
    const StateFace face = stateFace(check.state);
    if (face.mark.isEmpty())
        parts->addWidget(tintedSpinner(TypeScale::body.size, Palette::dim), 0, align);
    else
        parts->addWidget(new KitLabel(face.mark, {.size = TypeScale::body.size, .colour = face.colour}), 0, align);
    auto* texts = new QWidget;
    auto* lines = bareColumn(texts, 3);
    QLabel* name = plainText(
        check.name, TypeScale::body.size, check.state == PRCheck::State::skipped ? Palette::dim : Palette::text);
    // Undoes the wrapping that plainText turns on: a check's name stays on one line.
    name->setWordWrap(false);
    lines->addWidget(name);
    if (check.title) {
        QLabel* title = plainText(*check.title, TypeScale::secondary.size, Palette::faint);
        // Leaves room for two lines of the label's own font: with a line spacing of 15 the title
        // gets at most 30, and anything below that is cut off.
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2);
        lines->addWidget(title);
    }
    // The whole row is the tap target: its texts leave the mouse to it.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    parts->addWidget(texts, 1, align);
    parts->addSpacing(Spacing::base);
    parts->addWidget(
        new KitLabel(face.word,
            {.size = TypeScale::body.size,
                .colour = check.state == PRCheck::State::pass ? Palette::faded(Palette::good, 0.8) : Palette::faint}),
        0, align);
    // Added beside the texts and not inside them, so the button still gets its own clicks while
    // the rest of the row folds and unfolds.
    if (check.url)
        parts->addWidget(openOnGitHub(*check.url, 10, Palette::faint), 0, align);
    attachTip(line,
        !check.runID   ? QString()
            : unfolded ? QStringLiteral("Hide steps")
                       : QStringLiteral("Show steps and log"),
        std::nullopt);
    column->addWidget(line);

    if (unfolded) {
        // detailFor needs the tab to have a detail for this check, which the test above has just
        // made sure of.
        CheckDetailView* view = detailFor(check);
        auto* holder = new QWidget;
        auto* inset = new QVBoxLayout(holder);
        inset->setContentsMargins(40, 0, Spacing::ample, Spacing::loose);
        inset->addWidget(view);
        column->addWidget(holder);
        // m_unfolded still holds the names from the last rebuild, so only a check opened since
        // then grows into place. One that was already open appears at full height, or each change
        // in the tab would play the motion again.
        if (!m_unfolded.contains(check.name)) {
            // Another rebuild can delete the holder while the spring is still running, so each
            // step first checks that it is there.
            QPointer<QWidget> grows(holder);
            holder->setMaximumHeight(0);
            Motion::spring(holder, Springs::quick, [grows](double at) {
                if (!grows)
                    return;
                // The height is asked for at each step, so content that arrives during the motion
                // is counted. With a full height of 200, a value of 0.5 gives 100, and a value
                // below zero is held at 0. From 1 on the limit is lifted altogether, so the log
                // can grow later.
                const int full = grows->sizeHint().height();
                grows->setMaximumHeight(at >= 1 ? QWIDGETSIZE_MAX : std::max(0, int(full * at)));
            });
        }
    }
    return entry;
}

// Gives the view for an unfolded check, reusing the old one so that a log opened in it stays. The
// caller puts the view into a layout, which becomes its new home.
CheckDetailView* ChecksTabView::detailFor(const PRCheck& check)
{
    CheckDetail* detail = m_tab.detail(check.name);
    QPointer<CheckDetailView> view = m_details.value(check.name);
    // The order of the tests matters: an orphaned view refers to a detail that no longer exists,
    // so detail() is compared only after orphaned() is ruled out. A view also fails the test when
    // the tab has made a new detail under the same name.
    if (view && !view->orphaned() && &view->detail() == detail) {
        view->setVisible(true);
        return view;
    }
    if (view)
        view->deleteLater();
    view = new CheckDetailView(*detail, m_session);
    // Replaces the entry under this name, so the view just scheduled for deletion is no longer
    // found here.
    m_details.insert(check.name, view);
    return view;
}
