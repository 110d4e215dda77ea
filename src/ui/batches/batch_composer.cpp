/*
 * Builds the form's widgets once and then keeps them in step with a BatchComposerState. Typing,
 * ticks and menu choices go into the state, its changed signal runs refresh, and refresh writes
 * labels, the query field, the buttons and the results back from it. The result rows are built
 * again only when a signature of the answer differs, while ticks and counts are set on each pass.
 * The constructor has to make the search bar, the result column and the ask box before its first
 * refresh, because that one reads widgets from all three.
 */
#include "ui/batches/batch_composer.h"

#include "agents/agent.h"
#include "batches/batch_composer_state.h"
#include "batches/batches.h"
#include "missions/mission_list.h"
#include "model/repositories.h"
#include "model/overlays.h"
#include "ui/batches/tick_box.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/decoration_accessible.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/fonts.h"
#include "ui/kit/form_row.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/send_pill.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/typing_box_area.h"
#include "ui/kit/text_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>

namespace {

// Shared by the search bar and the result rows, so both set their text in one size.
constexpr double barSize = TypeScale::body.size;

QWidget* verticalRule()
{
    auto* rule = new Hairline(Palette::border);
    rule->setFixedSize(1, 18);
    return rule;
}

// A menu button's face: its words and a small "▾".
QWidget* menuFace(const QList<KitLabel*>& labels)
{
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(Spacing::base, 0, Spacing::base, 0);
    row->setSpacing(5);
    for (KitLabel* label : labels)
        row->addWidget(label);
    row->addWidget(new KitLabel(QStringLiteral("▾"), {.size = TypeScale::tiny.size, .colour = Palette::dim}));
    return face;
}

// The frame goes because the FocusFrame around the field draws the outline.
void makePlainLine(QLineEdit& field, double size)
{
    field.setFrame(false);
    field.setFont(monoFont(size));
    setBareTextColours(field);
}

}

BatchComposer::BatchComposer(BatchComposerState* state, Services services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(std::move(services))
{
    // Ownership passes to the form here: the state is deleted with it, so a caller may create it
    // without a parent, as make does.
    m_state->setParent(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, Spacing::broad, 22, Spacing::broad);
    column->setSpacing(Spacing::loose);
    column->addWidget(makeSearchBar());

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width. Without this the rows would keep their own
    // width and the elided titles would have nothing to be cut to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The second selector reaches the widget inside the viewport, which QScrollArea::setWidget
    // sets to fill its own background. Without it a plain panel would cover what lies behind the
    // form.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    m_results = bareColumn(inner, 0);
    m_scroll->setWidget(inner);
    // The stretch gives the results all the spare height; the search bar and the ask box keep what
    // they need.
    column->addWidget(m_scroll, 1);
    column->addWidget(makeAskBox());

    // Connected only now that all widgets exist, since refresh uses them without checking for
    // null.
    connect(m_state, &BatchComposerState::changed, this, &BatchComposer::refresh);
    // The state can ask for a query to be typed. The field is emptied and given the keyboard, so
    // typing can start at once.
    connect(m_state, &BatchComposerState::queryWanted, this, [this] {
        m_query->clear();
        m_query->setFocus();
    });
    refresh();
}

BatchComposer::~BatchComposer() = default;

BatchComposer* BatchComposer::make(
    Batches& batches, MissionList& missions, Repositories& repositories, Overlays& overlays)
{
    // The lambdas hold references to the application's objects, not copies, so those objects must
    // outlive the form and its state.
    auto* state = new BatchComposerState({
        .search = [&batches](QString query,
                      std::optional<QString> scope) { return batches.searchPulls(std::move(query), std::move(scope)); },
        .start = [&batches](const QString& ask, const QString& query, int atOnce,
                     const QList<Batch::Item>& items) { batches.startBatch(ask, query, atOnce, items); },
        .agent = [&missions]() -> std::optional<QString> {
            // The chosen agent counts only while it is installed. With a and b installed and c
            // chosen the answer is a, the first one; with nothing installed there is none, and the
            // ask box says so.
            const QList<Agent>& installed = missions.agents();
            for (const Agent& agent : installed) {
                if (agent.id == missions.agentID())
                    return agent.id;
            }
            return installed.isEmpty() ? std::nullopt : std::optional(installed.first().id);
        },
        .repos = [&repositories] { return repositories.repos(); },
    });
    // anyBatch is asked again at each refresh and not remembered, so the form needs a refresh when
    // batches come or go.
    auto* composer = new BatchComposer(state,
        {.overlays = overlays,
            .anyBatch = [&batches] { return !batches.batches().isEmpty(); },
            .cancel = [&batches] { batches.setNewBatch(false); }});
    // The placeholder names the agent; "cancel" needs a batch to go back to.
    ::watch(composer, missions.changes(), MissionList::Change::agents | MissionList::Change::agentID,
        [composer] { composer->refresh(); });
    connect(&batches, &Batches::batchesChanged, composer, &BatchComposer::refresh);
    return composer;
}

// Lays the bar out from left to right and leaves the preset and scope labels empty; the first
// refresh fills them in. Must run before makeAskBox's fields are needed by eventFilter, which
// compares against both.
QWidget* BatchComposer::makeSearchBar()
{
    m_query = new QLineEdit;
    makePlainLine(*m_query, barSize);
    m_query->setPlaceholderText(QStringLiteral("author:… label:… or any GitHub search"));
    m_query->setAccessibleName(QStringLiteral("GitHub search"));
    m_query->setText(m_state->query());
    // The filter sees the field gain and lose the keyboard, which the overlays have to know about.
    m_query->installEventFilter(this);
    // textEdited comes from typing only. The setText calls here and in refresh don't emit it, so a
    // query written from the state is not sent back to it.
    connect(m_query, &QLineEdit::textEdited, m_state, &BatchComposerState::setQuery);
    connect(m_query, &QLineEdit::returnPressed, m_state, &BatchComposerState::find);

    auto* bar = new FocusFrame(m_query,
        {.radius = 9, .fill = Palette::raised, .outline = Palette::border, .litOutline = Palette::white(0.22)});
    bar->setFixedHeight(38);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Spacing::tight, 0, Spacing::tight, 0);
    row->setSpacing(Spacing::base);

    m_presetLabel = new KitLabel(QString(), {.size = barSize, .colour = Palette::text});
    // The menu is handed over as a function, so its entries come from the state when they are
    // asked for and not from the moment the bar was built.
    auto* preset = new Dropdown(
        QStringLiteral("batch-preset"), menuFace({m_presetLabel}), [this] { return m_state->presetMenu(); });
    row->addWidget(preset);
    row->addWidget(verticalRule());
    // A label, not part of the field: these words can't be edited, and m_query's text doesn't
    // contain them.
    row->addWidget(new KitLabel(QStringLiteral("is:pr is:open"), {.size = barSize, .colour = Palette::faint}));
    // Takes the spare width, which pushes the spinner and the scope menu to the right end.
    row->addWidget(m_query, 1);
    m_spinner = new Spinner;
    m_spinner->setFont(monoFont(barSize));
    row->addWidget(m_spinner);
    row->addWidget(verticalRule());

    m_scopeLabel = new KitLabel(QString(), {.size = barSize, .colour = Palette::text, .elide = Qt::ElideRight});
    m_scopeMenu = new Dropdown(QStringLiteral("batch-scope"),
        menuFace({new KitLabel(QStringLiteral("in"), {.size = barSize, .colour = Palette::dim}), m_scopeLabel}),
        [this] { return m_state->scopeMenu(); });
    m_scopeMenu->setAlign(DropAlign::trailing);
    row->addWidget(m_scopeMenu);
    return bar;
}

// Builds the ask field in its frame, with the controls still to be placed. m_askColumn,
// m_firstLine and m_controls must all be set before placeControls runs, as it uses each of them.
QWidget* BatchComposer::makeAskBox()
{
    m_ask = new TextBox;
    makeBareTextField(*m_ask, TypeScale::prompt.size);
    m_ask->installEventFilter(this);
    // textChanged also reports changes made by code. That can't loop, because refresh sets the
    // placeholder and the height of this field but never its text.
    connect(m_ask, &QPlainTextEdit::textChanged, this, [this] { m_state->setAsk(m_ask->toPlainText()); });

    auto* box = new FocusFrame(
        m_ask, {.radius = 10, .fill = Palette::raised, .outline = Palette::border, .litOutline = Palette::white(0.22)});
    // The frame is wider than the field. Its filter lets a press on the margin or beside the
    // prompt put the cursor in the field.
    box->installEventFilter(this);
    TypingBoxArea::mark(box);
    m_askColumn = new QVBoxLayout(box);
    m_askColumn->setContentsMargins(Spacing::loose, 9, 9, 9);
    m_askColumn->setSpacing(Spacing::snug);
    auto* prompt = new KitLabel(QStringLiteral("›"), {.size = TypeScale::prompt.size, .colour = Palette::accent});
    DecorationAccessible::markAsDecoration(prompt);
    // placeControls casts this row's layout to a QHBoxLayout without a check, so it has to stay a
    // horizontal one.
    m_firstLine = formRow(prompt, m_ask, {.gap = 8, .labelTop = 2});
    m_askColumn->addWidget(m_firstLine);
    m_controls = makeControls();
    placeControls();
    return box;
}

// Makes the controls without placing them; they are kept in one widget so that placeControls can
// move them as a whole.
QWidget* BatchComposer::makeControls()
{
    auto* controls = new QWidget;
    auto* row = bareRow(controls, 4);
    row->addWidget(
        new KitLabel(QStringLiteral("at a time"), {.size = TypeScale::secondary.size, .colour = Palette::faint}));
    for (int n = 1; n <= 4; ++n) {
        auto* choice = new PlainButton(0, 6, 22);
        choice->add(new KitLabel(QString::number(n), {.size = TypeScale::secondary.size, .colour = Palette::soft}));
        // The background is worked out at each paint from the state, so no button remembers being
        // chosen. The chosen one keeps its stronger fill under the pointer. Refresh has to call
        // update on the buttons, as nothing else about them changes.
        choice->setBackground([this, n](QPainter& painter, const QRectF& rect, bool hover) {
            if (m_state->atOnce() == n)
                Surfaces::fill(painter, rect, 5, Palette::white(0.12));
            else if (hover)
                Surfaces::fill(painter, rect, 5, Palette::white(0.05));
        });
        connect(choice, &QAbstractButton::clicked, m_state, [this, n] { m_state->setAtOnce(n); });
        m_atOnce.append(choice);
        row->addWidget(choice);
    }
    row->addSpacing(Spacing::base);
    auto* cancel = new StyledButton(QStringLiteral("cancel"), MiniButtonStyle{});
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_services.cancel(); });
    // Kept as a plain QWidget, since refresh only shows or hides it.
    m_cancel = cancel;
    row->addWidget(cancel);
    m_start = new SendPill;
    connect(m_start, &QAbstractButton::clicked, m_state, &BatchComposerState::start);
    // The tip starts empty. Refresh writes how many would start now, a number that changes with
    // the ticks and the limit.
    m_startTip = attachTip(m_start, QString(), QStringLiteral("Ctrl↵"));
    row->addWidget(m_start);
    return controls;
}

// Puts the controls at the end of the first line while the ask is short, and in a row of their own
// below it once the state calls it long.
void BatchComposer::placeControls()
{
    const bool own = m_state->askIsLong();
    auto* line = static_cast<QHBoxLayout*>(m_firstLine->layout());
    // The indexOf tests make repeated calls harmless: refresh calls this every time, and the
    // controls move only when they are not yet in the right layout. Adding them to one layout
    // takes them out of the other, since Qt keeps a widget in one layout at a time.
    if (!own && line->indexOf(m_controls) < 0) {
        line->addWidget(m_controls, 0, Qt::AlignTop);
    } else if (own && m_askColumn->indexOf(m_controls) < 0) {
        m_askColumn->addWidget(m_controls, 0, Qt::AlignRight);
    }
}

void BatchComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing searches and takes the keyboard. Coming back to a form that was
    // hidden keeps its query, its results and the person's ticks as they were.
    if (m_searched)
        return;
    m_searched = true;
    // A new batch starts with the keyboard in its ask box.
    m_ask->setFocus(Qt::OtherFocusReason);
    m_state->find();
}

void BatchComposer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden form can't be typed in. Said here directly, without waiting for the fields to
    // report that they lost the keyboard.
    m_services.overlays.setComposerFocused(false);
}

// Watches three objects: the two fields for focus changes, the ask field also for Ctrl+Enter, and
// the ask box's frame for presses.
bool BatchComposer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_query || watched == m_ask)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // After the change, so the field that lost it is no longer counted.
        QTimer::singleShot(0, this, &BatchComposer::focusChanged);
    } else if (watched == m_ask && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt::Key_Enter is the one on the keypad; both start the batch.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            m_state->start();
            // Eaten, so the field doesn't also handle the key.
            return true;
        }
    } else if (watched != m_query && watched != m_ask && event->type() == QEvent::MouseButtonPress) {
        // Only the ask box's frame gets here, as it is the one other object with this filter. The
        // press itself still goes on to the frame.
        m_ask->setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

// Either field counts. Moving from the query to the ask sends a FocusOut and a FocusIn, and as
// both calls run after the move, both report true and the overlays see no gap.
void BatchComposer::focusChanged() { m_services.overlays.setComposerFocused(m_query->hasFocus() || m_ask->hasFocus()); }

// Brings all widgets in line with the state. It may run at any time and any number of times, so
// each step sets a value outright or checks first whether there is something to change.
void BatchComposer::refresh()
{
    m_presetLabel->setText(m_state->presetLabel().value_or(QStringLiteral("search")));
    m_scopeLabel->setText(m_state->scopeLabel());
    m_scopeMenu->setFilter(m_state->scopeFilters() ? std::optional(QStringLiteral("repository")) : std::nullopt);
    // Compared first because setText moves the cursor to the end and drops the undo history, which
    // would get in the way of someone typing in the middle of a query.
    if (m_query->text() != m_state->query())
        m_query->setText(m_state->query());
    m_spinner->setVisible(m_state->finding());

    const std::optional<QString> agent = m_state->agent();
    const QString hint = agent ? QStringLiteral("ask ") + *agent + QStringLiteral(" to do something on each one…")
                               : QStringLiteral("no agent found · install claude, codex or gemini");
    // The hint doubles as the accessible name, so a screen reader also hears which agent is asked,
    // or that there is none.
    m_ask->setPlaceholderText(hint);
    m_ask->setAccessibleName(hint);
    // The document of a QPlainTextEdit gives its height in lines, not in pixels. An empty ask is
    // one line high and nine lines are held at six, after which the field scrolls; with a line
    // spacing of 18 that is 6 * 18 + 4 = 112 pixels.
    const int lines = std::clamp(int(m_ask->document()->size().height()), 1, 6);
    m_ask->setFixedHeight(int(QFontMetricsF(m_ask->font()).lineSpacing() * lines + 4));
    // Typing may just have made the ask long or short, so the controls are placed again.
    placeControls();

    for (PlainButton* choice : std::as_const(m_atOnce))
        choice->update();
    m_cancel->setVisible(m_services.anyBatch());
    const qsizetype ticked = m_state->picked().size();
    // With three ticked the pill reads "start 3"; with none it is just "start". Whether it can be
    // used is the state's decision, not the count's.
    m_start->setLook(ticked > 0 ? QStringLiteral("start %1").arg(ticked) : QStringLiteral("start"), Palette::accent,
        m_state->canStart());
    m_startTip->setText(QStringLiteral("Starts %1 now and the rest as those finish").arg(m_state->startingNow()));
    refreshResults();
}

// Works in two steps: the rows are built again if the answer differs from the one shown, then
// ticks, colours and the count are set on whatever rows there are.
void BatchComposer::refreshResults()
{
    const BatchComposerState::Found& found = m_state->found();
    const QList<Conversation> pulls = found ? found->pulls : QList<Conversation>{};
    // A search that runs over an answer leaves that answer's rows alone.
    QStringList shown{found      ? QStringLiteral("found") + found->shortfall
            : m_state->finding() ? QStringLiteral("finding")
                                 : QStringLiteral("failed")};
    // The signature has to hold what the rows show of a pull request. A further field shown there
    // must be added here too, or a change in it alone would leave the old row standing.
    for (const Conversation& pull : pulls)
        shown.append(pull.key() + pull.title + pull.author);
    // The separator keeps neighbouring entries apart: "ab", "c" and "a", "bc" would otherwise join
    // to the same text.
    const QString signature = shown.join(QChar(0));
    // Ticks are not in the signature, so toggling a row doesn't delete the button whose click is
    // being handled, and the scroll position stays.
    if (signature != m_shownResults) {
        m_shownResults = signature;
        // Emptied before the widgets go, so the list never holds deleted buttons. m_countTip isn't
        // reset when no rows follow; the return further down keeps it from being used then.
        m_rows.clear();
        while (QLayoutItem* item = m_results->takeAt(0)) {
            // The stretch at the end has no widget; deleting the null pointer does nothing.
            delete item->widget();
            delete item;
        }
        if (!pulls.isEmpty()) {
            auto* count = new PlainButton(8, 10, 30);
            auto* all = new TickBox;
            all->setObjectName(QStringLiteral("all"));
            count->add(all);
            auto* counted = new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::dim});
            // The second step finds the label by this name.
            counted->setObjectName(QStringLiteral("count"));
            count->add(counted);
            count->addStretch(0);
            connect(count, &QAbstractButton::clicked, m_state, &BatchComposerState::toggleAll);
            m_countTip = attachTip(count, QString());
            // The count row has to be first in m_rows: below, first() is taken for it and mid(1)
            // for the pull requests.
            m_rows.append(count);
            m_results->addWidget(count);
            for (const Conversation& pull : pulls) {
                auto* row = new PlainButton(10, 10, 32);
                // The key is what picked() holds, so the name tells the second step whether this
                // row is ticked.
                row->setObjectName(pull.key());
                row->add(new TickBox);
                auto* where = new KitLabel(pull.repoName() + QStringLiteral(" #") + QString::number(pull.number),
                    {.size = barSize, .colour = Palette::dim, .elide = Qt::ElideRight});
                where->setFixedWidth(130);
                row->add(where);
                row->add(
                    new KitLabel(pull.title, {.size = barSize, .colour = Palette::text, .elide = Qt::ElideRight}), 1);
                row->row()->addSpacing(Spacing::base);
                row->add(new KitLabel(u'@' + pull.author, {.size = barSize, .colour = Palette::faint}));
                row->setBackground([](QPainter& painter, const QRectF& rect, bool hover) {
                    if (hover)
                        Surfaces::fill(painter, rect, 6, Palette::white(0.04));
                });
                // The pull request is copied into the handler, as the local list is gone by the
                // time of a click.
                connect(row, &QAbstractButton::clicked, m_state, [this, pull] { m_state->toggle(pull); });
                m_rows.append(row);
                m_results->addWidget(row);
            }
        } else if (found) {
            m_results->addWidget(
                new KitLabel(QStringLiteral("No open pull requests match, in repositories you can push to."),
                    {.size = barSize, .colour = Palette::dim}));
        } else if (!m_state->finding()) {
            // Reached with neither an answer nor a search under way. While a first search runs no
            // text is added, and only the spinner shows that something happens.
            m_results->addWidget(new KitLabel(QStringLiteral("GitHub's search didn't answer. Try again in a moment."),
                {.size = barSize, .colour = Palette::danger}));
        }
        if (found && !found->shortfall.isEmpty()) {
            // Stands under the rows, and also under the "no match" line when the incomplete answer
            // was empty.
            auto* partial = new KitLabel(found->shortfall, {.size = TypeScale::detail.size, .colour = Palette::faint});
            partial->setObjectName(QStringLiteral("searchShortfall"));
            partial->setContentsMargins(10, Spacing::base, 10, 0);
            m_results->addWidget(partial);
        }
        // Keeps a short list at the top instead of spread over the height.
        m_results->addStretch(1);
    }
    // Without rows or an answer there is nothing to tick.
    if (m_rows.isEmpty() || !found)
        return;
    const QSet<QString>& picked = m_state->picked();
    // Rows exist only for a non-empty answer, so this can't be true by comparing zero with zero.
    const bool every = picked.size() == pulls.size();
    m_rows.first()->findChild<TickBox*>()->setOn(every);
    m_rows.first()
        ->findChild<KitLabel*>(QStringLiteral("count"))
        ->setText(QStringLiteral("%1 of %2").arg(picked.size()).arg(pulls.size()));
    m_countTip->setText(every ? QStringLiteral("Leave them all out") : QStringLiteral("Include them all"));
    for (PlainButton* row : m_rows.mid(1)) {
        const bool on = picked.contains(row->objectName());
        row->findChild<TickBox*>()->setOn(on);
        // The row adds its labels in the order repository, title, author, so index 1 is the title.
        // A label put in before it would shift the index.
        const QList<KitLabel*> labels = row->findChildren<KitLabel*>();
        labels[1]->setColour(on ? Palette::bright : Palette::dim);
    }
}
