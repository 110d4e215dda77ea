/*
 * Builds the card for a new issue or pull request as a view over a form object that holds its text
 * and choices. Edits and picks go from the widgets to the form's setters; the form's `changed`
 * signal then runs refresh(), which writes the state back into the widgets. The constructor makes
 * only the rows that its kind needs, so the pointers for the other kind stay null and refresh()
 * tests them. Cancelling and a successful submit both end by clearing the new thread in Compose.
 */
#include "ui/compose/new_thread_panel.h"

#include "compose/compose.h"
#include "compose/new_thread_form.h"
#include "core/spawn.h"
#include "core/text_shortening.h"
#include "ui/compose/label_chips.h"
#include "ui/kit/choice_chip.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/decoration_accessible.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/fonts.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int threadPanelWidth = 580;
// A caption takes 92 points and the gap after it 14, so the contents of captioned rows start 106
// points in; the comparison line, which has no caption, indents itself by the same sum.
constexpr int captionWidth = 92;
constexpr int captionGap = 14;

// Sets the fixed-width font and the kit's text colours for the one-line fields and the body editor
// alike, so that they match.
void clearBackground(QWidget* field, double size)
{
    field->setFont(monoFont(size));
    setBareTextColours(*field);
}

// A one-line input on a faint wash, outlined while it has the focus.
class FormLine : public QLineEdit {
public:
    FormLine(const QString& prompt, double size, int height, int sides)
    {
        setFrame(false);
        setPlaceholderText(prompt);
        clearBackground(this, size);
        setFixedHeight(height);
        setTextMargins(sides, 0, sides, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class starts its own: a widget
            // can't have two active painters at once. The wash goes first so that the text and
            // cursor land on top of it.
            QPainter painter(this);
            paintFocusFrame(painter, rect(), formFieldLook(), hasFocus());
        }
        QLineEdit::paintEvent(event);
    }
};

// The body editor's frame: the same wash and focus outline as the title,
// around a bare text view inset 7 points.
class FormTextFrame : public FocusFrame {
public:
    explicit FormTextFrame(QPlainTextEdit* editor)
        : FocusFrame(editor, formFieldLook())
    {
        editor->setFrameStyle(QFrame::NoFrame);
        clearBackground(editor, TypeScale::primary.size);
        // The viewport would otherwise fill in its own background and cover the wash of the frame
        // around it.
        editor->viewport()->setAutoFillBackground(false);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->document()->setDocumentMargin(0);
        // The height stays the same whatever the text: 132 less the two insets of 7 leaves the
        // editor 118, and a longer body scrolls inside it.
        setFixedHeight(132);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(7, 7, 7, 7);
        layout->addWidget(editor);
    }
};

// Returns a row without a parent; the layout it is added to gives it one, and with it an owner.
// `onTop` is for tall contents: the caption then stands by their first line, not at half their
// height.
QWidget* captioned(const QString& caption, QWidget* content, bool onTop)
{
    auto* row = new QWidget;
    auto* layout = bareRow(row, captionGap);
    auto* name = new KitLabel(caption, {.size = TypeScale::body.size, .colour = Palette::faint});
    name->setFixedWidth(captionWidth);
    if (onTop)
        name->setContentsMargins(0, Spacing::snug, 0, 0);
    layout->addWidget(name, 0, onTop ? Qt::AlignTop : Qt::AlignVCenter);
    layout->addWidget(content, 1);
    return row;
}

// The label of a branch picker: the branch symbol, the name and a chevron.
PlainButton* branchLabel(std::function<QString()> text, bool head)
{
    // `text` is asked again at each measuring and each painting, so the label follows the form.
    // Both use this one shortened text, or the measured width would not fit what is drawn.
    const auto shown = [text] { return keepEnds(text(), 26, 15, 10); };
    // The sum is the room beside the text: 10 before the symbol, 10 for it and 6 after it, then 6,
    // the chevron's 8 and 10 at the end. That makes 50, halved to 25 because the size function
    // adds its value on both sides.
    return new PlainButton(
        [shown] { return paddedTextSize(shown(), TypeScale::body.font(), (10 + 10 + 6 + 6 + 8 + 10) / 2.0, 28); },
        [shown, head](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            const QColor main = head ? Palette::text : Palette::soft;
            Icons::paint(painter, QRectF(frame.left() + 10, frame.top(), 10, frame.height()),
                QStringLiteral("arrow.triangle.branch"), 10, head ? Palette::text : Palette::faint);
            painter.setFont(TypeScale::body.font());
            painter.setPen(main);
            // Takes 26 off the left and 24 off the right, the same 50 in all as in the size above,
            // so the text gets the width it was measured at. Change the two together.
            const QRectF textBox = frame.adjusted(10 + 10 + 6, 0, -(10 + 8 + 6), 0);
            painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown());
            Icons::paint(painter, QRectF(frame.right() - 10 - 8, frame.top(), 8, frame.height()),
                QStringLiteral("chevron.down"), 8, Palette::faint, QFont::DemiBold);
        },
        [] {});
}

QString countedPlural(qint64 count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

}

NewThreadPanel::NewThreadPanel(NewThreadForm* form, Compose& compose, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
    , m_compose(compose)
{
    // As a child the form is deleted with the panel, so the callbacks of the panel's widgets keep
    // plain pointers to it, while the menu actions hold guarded ones.
    m_form->setParent(this);
    const bool pull = m_form->kind().isPull();
    setFixedWidth(threadPanelWidth);
    auto* column = bareColumn(this, 0);

    auto* prompt = new QHBoxLayout;
    prompt->setContentsMargins(Spacing::generous, Spacing::wide, Spacing::generous, Spacing::loose);
    prompt->setSpacing(0);
    prompt->addWidget(new KitLabel(headLine(), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    prompt->addStretch(1);
    const QString esc = QStringLiteral("esc");
    // The head line only shows: the badge names the key, Esc itself cancels.
    auto* escBadge = new PlainButton([esc] { return paddedTextSize(esc, TypeScale::caption.font(), 6, 20); },
        [esc](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 5, Palette::white(0.04));
            painter.setFont(TypeScale::caption.font());
            painter.setPen(Palette::faint);
            painter.drawText(frame, Qt::AlignCenter, esc);
        },
        [] {});
    escBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    escBadge->unsetCursor();
    escBadge->setFocusPolicy(Qt::NoFocus);
    DecorationAccessible::markAsDecoration(escBadge);
    prompt->addWidget(escBadge);
    column->addLayout(prompt);
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(Spacing::generous, Spacing::broad, Spacing::generous, Spacing::broad);
    rows->setSpacing(Spacing::wide);

    if (pull) {
        auto* merge = new QWidget;
        auto* pickers = bareRow(merge, 8);
        NewThreadForm* state = m_form;
        Compose* composer = &m_compose;
        auto* head = new Dropdown(QStringLiteral("nt-head"),
            branchLabel(
                [state] {
                    // Without a head, an empty branch list is read as not loaded yet; once there
                    // are branches the label asks for a pick.
                    if (state->head())
                        return *state->head();
                    return state->branches().isEmpty() ? QStringLiteral("loading…") : QStringLiteral("pick a branch");
                },
                true),
            [state, composer, panel = QPointer<NewThreadPanel>(this)] {
                // The rows are made from the form's state at the time of the call, so branches
                // loaded after the panel was built are in them. The base is left out, as a branch
                // can't be merged into itself.
                QList<DropItem> items;
                for (const GHBranch& branch : state->branches()) {
                    if (branch.name == state->base())
                        continue;
                    DropItem item;
                    item.title = branch.name;
                    const QList<RecentPush>& pushes = composer->recentPushes();
                    if (std::any_of(pushes.cbegin(), pushes.cend(),
                            [&](const RecentPush& p) { return p.branch == branch.name; })) {
                        item.detail = QStringLiteral("pushed");
                        item.detailAccent = true;
                    }
                    // The head is optional: while none is picked it equals no name, and no row is
                    // checked.
                    item.checked = state->head() == branch.name;
                    // Should the action run after the form or the panel is gone, the guarded
                    // pointer reads null and that part is skipped.
                    QPointer<NewThreadForm> form(state);
                    item.action = [form, panel, name = branch.name] {
                        if (form)
                            spawn(form->pickHead(name), form, QStringLiteral("comparing branches"));
                        // The keys come back to the form, where Ctrl+Return sends it.
                        if (panel)
                            panel->titleField()->setFocus();
                    };
                    items.append(item);
                }
                return items;
            });
        auto* base = new Dropdown(QStringLiteral("nt-base"), branchLabel([state] { return state->base(); }, false),
            [state, panel = QPointer<NewThreadPanel>(this)] {
                QList<DropItem> items;
                // Unlike the head's list, this one keeps the other side's branch too;
                // compareLine() has its own message for the two being the same.
                for (const GHBranch& branch : state->branches()) {
                    DropItem item;
                    item.title = branch.name;
                    if (branch.name == state->repo().defaultBranch)
                        item.detail = QStringLiteral("default");
                    item.checked = state->base() == branch.name;
                    QPointer<NewThreadForm> form(state);
                    item.action = [form, panel, name = branch.name] {
                        if (form)
                            spawn(form->pickBase(name), form, QStringLiteral("comparing branches"));
                        // The keys come back to the form, where Ctrl+Return sends it.
                        if (panel)
                            panel->titleField()->setFocus();
                    };
                    items.append(item);
                }
                return items;
            });
        for (Dropdown* picker : {head, base}) {
            picker->setWidth(300);
            picker->setFilter(QStringLiteral("find a branch…"));
            m_pickers.append(picker);
        }
        head->setAccessibleName(QStringLiteral("head branch"));
        base->setAccessibleName(QStringLiteral("base branch"));
        pickers->addWidget(head);
        pickers->addWidget(
            new KitLabel(QStringLiteral("into"), {.size = TypeScale::body.size, .colour = Palette::faint}));
        pickers->addWidget(base);
        pickers->addStretch(1);
        auto* mergeBlock = new QVBoxLayout;
        mergeBlock->setSpacing(14 - 6);
        mergeBlock->addWidget(captioned(QStringLiteral("merge"), merge, false));
        auto* compareRow = new QHBoxLayout;
        compareRow->setContentsMargins(captionWidth + captionGap, 0, 0, 0);
        compareRow->setSpacing(Spacing::base);
        m_spinner = new Spinner;
        m_spinner->setFont(TypeScale::detail.font());
        QPalette spinnerColours = m_spinner->palette();
        spinnerColours.setColor(QPalette::WindowText, Palette::dim);
        m_spinner->setPalette(spinnerColours);
        compareRow->addWidget(m_spinner);
        m_compareLine =
            new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::dim, .elide = Qt::ElideRight});
        compareRow->addWidget(m_compareLine, 1);
        mergeBlock->addLayout(compareRow);
        rows->addLayout(mergeBlock);
    }

    m_title =
        new FormLine(pull ? QStringLiteral("what it changes") : QStringLiteral("what's wrong, or what you'd like"),
            TypeScale::prompt.size, 32, 12);
    m_title->setAccessibleName(QStringLiteral("title"));
    rows->addWidget(captioned(QStringLiteral("title"), m_title, false));

    m_body = new TextBox;
    m_body->setAccessibleName(QStringLiteral("body"));
    // The field with the focus gets a key before the panel does and may use it up, so
    // keyPressEvent() alone would not be enough. Each field passed to watch() gets the same two
    // handlers.
    auto* keys = new PanelKeys({.escape = [this] { cancel(); }, .submit = [this] { submit(); }}, this);
    keys->watch(m_title, [this] { m_body->setFocus(); });
    keys->watch(m_body);
    auto* bodyFrame = new FormTextFrame(m_body);
    // A label laid over the frame acts as the placeholder, shown by refresh() only while the body
    // is empty. It lets the mouse through, so that a click on it reaches the editor beneath.
    m_bodyPrompt = new KitLabel(
        pull ? QStringLiteral("what it does and how to check it · markdown") : QStringLiteral("the details · markdown"),
        {.size = TypeScale::primary.size, .colour = Palette::faint}, bodyFrame);
    m_bodyPrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bodyPrompt->move(12, 7);
    m_bodyPrompt->adjustSize();
    rows->addWidget(captioned(QStringLiteral("body"), bodyFrame, true));

    // Makes the two chips of an on-or-off setting, false first and true second. They join
    // m_choices in that order, and refresh() and choice() go by the index, so a panel can hold
    // only one such row.
    const auto choices = [this](const QString& first, const QString& second, std::function<bool()> secondOn,
                             std::function<void(bool)> set) {
        auto* holder = new QWidget;
        auto* layout = bareRow(holder, 6);
        for (const bool value : {false, true}) {
            const QString word = value ? second : first;
            auto* button = choiceChip(
                word, [secondOn, value] { return secondOn() == value; }, [set, value] { set(value); });
            m_choices.append(button);
            layout->addWidget(button);
        }
        layout->addStretch(1);
        return holder;
    };

    if (!pull) {
        auto* labelsContent = new QWidget;
        auto* labels = bareColumn(labelsContent, 8);
        m_filter = new FormLine(QStringLiteral("find a label…"), TypeScale::detail.size, 26, 10);
        m_filter->setAccessibleName(QStringLiteral("find a label"));
        keys->watch(m_filter);
        labels->addWidget(m_filter);
        NewThreadForm* state = m_form;
        m_chips = new LabelChips([state](const QString& name) { return state->isPicked(name); },
            [state](const QString& name) { state->togglePicked(name); });
        m_chipScroll = new QScrollArea;
        m_chipScroll->setFrameStyle(QFrame::NoFrame);
        // The chips take the viewport's width, so they can wrap to it and scroll only downwards;
        // refresh() works out the height from that same width.
        m_chipScroll->setWidgetResizable(true);
        m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_chipScroll->viewport()->setAutoFillBackground(false);
        m_chipScroll->setStyleSheet(QStringLiteral("background: transparent;"));
        m_chipScroll->setWidget(m_chips);
        labels->addWidget(m_chipScroll);
        m_labelsRow = captioned(QStringLiteral("labels"), labelsContent, true);
        rows->addWidget(m_labelsRow);
        rows->addWidget(captioned(QStringLiteral("assignee"),
            choices(
                QStringLiteral("nobody"), QStringLiteral("me"), [state] { return state->assignMe(); },
                [state](bool on) { state->setAssignMe(on); }),
            false));
    } else {
        NewThreadForm* state = m_form;
        rows->addWidget(captioned(QStringLiteral("open as"),
            choices(
                QStringLiteral("ready for review"), QStringLiteral("draft"), [state] { return state->draft(); },
                [state](bool on) { state->setDraft(on); }),
            false));
    }
    column->addLayout(rows);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(Spacing::generous, Spacing::loose, Spacing::loose, Spacing::loose);
    foot->setSpacing(Spacing::base);
    m_foot =
        new KitLabel(footText(), {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideMiddle});
    foot->addWidget(m_foot, 1);
    foot->addSpacing(Spacing::loose);
    const QString cancelText = QStringLiteral("cancel");
    m_cancel = new PlainButton([cancelText] { return paddedTextSize(cancelText, TypeScale::body.font(), 12, 28); },
        [cancelText](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            painter.setFont(TypeScale::body.font());
            painter.setPen(Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, cancelText);
        },
        [this] { cancel(); });
    m_cancel->setAccessibleName(cancelText);
    foot->addWidget(m_cancel);
    m_submit =
        new StyledButton(m_form->submitTitle(), ProminentButtonStyle{.small = true, .ready = m_form->canSubmit()});
    m_submit->setKeyHint(QStringLiteral("Ctrl↵"));
    connect(m_submit, &StyledButton::clicked, this, &NewThreadPanel::submit);
    foot->addWidget(m_submit);
    column->addLayout(foot);

    // textEdited comes only from the user's editing, so setText() in refresh() doesn't send the
    // title back to the form.
    connect(m_title, &QLineEdit::textEdited, m_form, &NewThreadForm::setTitle);
    // The plain text editor has only textChanged, which setPlainText() in refresh() sets off as
    // well; the form then gets back the text it already has.
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] { m_form->setBodyText(m_body->toPlainText()); });
    if (m_filter)
        connect(m_filter, &QLineEdit::textEdited, m_form, &NewThreadForm::setLabelFilter);
    // Connected before the load starts, so that no change it reports is missed.
    connect(m_form, &NewThreadForm::changed, this, &NewThreadPanel::refresh);
    Grain::follow(this);
    followTextSize(this);
    refresh();
    spawn(m_form->load(), m_form, QStringLiteral("loading the new-thread form"));
    // Waits for the event loop, so the focus is set after the constructor's caller has had its
    // turn. With the title as context, the call is dropped if the title is deleted first.
    QTimer::singleShot(0, m_title, [title = m_title] { title->setFocus(); });
}

QString NewThreadPanel::headLine() const
{
    return QStringLiteral("~/") + keepEnds(m_form->repo().name, 22, 12, 9) + QStringLiteral(" $ gh ")
        + (m_form->kind().isPull() ? QStringLiteral("pr") : QStringLiteral("issue")) + QStringLiteral(" create");
}

QString NewThreadPanel::footText() const
{
    const QString target = m_form->kind().isPull() ? QStringLiteral("into ") + m_form->base()
                                                   : QStringLiteral("in ") + m_form->repo().fullName;
    return target + QStringLiteral(" on GitHub");
}

// Returns the first case that holds, so the order matters: a running comparison hides an earlier
// result, and an error shows only when there is no result. A leading ✕ marks a problem, which
// refresh() reads to choose the colour.
QString NewThreadPanel::compareLine() const
{
    const NewThreadForm& form = *m_form;
    if (form.comparing())
        return QStringLiteral("comparing…");
    const std::optional<GHPullCompare>& compare = form.compare();
    // One commit in three files reads "1 commit · 3 files changed"; a result without a file list
    // counts as 0 files.
    if (compare && compare->totalCommits > 0)
        return countedPlural(compare->totalCommits, QStringLiteral("commit")) + QStringLiteral(" · ")
            + countedPlural(compare->files ? compare->files->size() : 0, QStringLiteral("file"))
            + QStringLiteral(" changed");
    // Comes before the general case of no commits, since a branch compared with itself has none
    // either and would get the vaguer message.
    if (form.head() && *form.head() == form.base())
        return QStringLiteral("✕ pick a branch other than ") + form.base();
    if (compare)
        return QStringLiteral("✕ nothing to merge: ") + form.head().value_or(QStringLiteral("it"))
            + QStringLiteral(" has no commits that ") + form.base() + QStringLiteral(" doesn't");
    if (form.compareError())
        return QStringLiteral("✕ ") + *form.compareError();
    return {};
}

// Runs on each `changed` without knowing what changed, so each step has to bear being repeated.
void NewThreadPanel::refresh()
{
    // Written only when different: while the user types, the form already has the same text, and
    // setting it again would move the cursor to the end.
    if (m_title->text() != m_form->title())
        m_title->setText(m_form->title());
    // The same for the body, where setPlainText() would also drop the undo history and send the
    // cursor to the start.
    if (m_body->toPlainText() != m_form->bodyText())
        m_body->setPlainText(m_form->bodyText());
    m_bodyPrompt->setVisible(m_form->bodyText().isEmpty());
    if (m_labelsRow) {
        m_labelsRow->setVisible(!m_form->labels().isEmpty());
        // The filter shows from 15 labels on. The count is of labels(), not of shownLabels(),
        // which the chips get.
        m_filter->setVisible(m_form->labels().size() >= 15);
        m_chips->setLabels(m_form->shownLabels());
        // As tall as the wrapped chips, but at most 90; beyond that the area scrolls. While the
        // viewport has no width, 580 - 40 - 92 - 14 = 434 is used instead.
        m_chipScroll->setFixedHeight(std::min(90,
            m_chips->heightForWidth(m_chipScroll->viewport()->width() > 0
                    ? m_chipScroll->viewport()->width()
                    : threadPanelWidth - 40 - captionWidth - captionGap)));
    }
    if (m_compareLine) {
        const QString line = compareLine();
        m_compareLine->setText(line.isEmpty() ? QStringLiteral(" ") : line);
        m_compareLine->setColour(line.startsWith(u'✕') ? Palette::danger
                : m_form->comparing()                  ? Palette::faint
                                                       : Palette::dim);
        m_spinner->setVisible(m_form->comparing());
    }
    m_foot->setText(footText());
    for (QWidget* picker : std::as_const(m_pickers)) {
        picker->updateGeometry();
        // The new branch name changes the size of a label inside the picker. Layouts ask for a
        // size again only when told, so the nested widgets are told too.
        for (QWidget* child : picker->findChildren<QWidget*>())
            child->updateGeometry();
        picker->update();
    }
    // The row's two choices stand for false and true of one setting.
    const bool secondOn = m_form->kind().isPull() ? m_form->draft() : m_form->assignMe();
    for (qsizetype i = 0; i < m_choices.size(); ++i) {
        // With the setting on, index 1 gives true == true and is selected, while index 0 gives
        // false == true and is not; with it off the two swap.
        m_choices[i]->setSelected((i == 1) == secondOn);
        m_choices[i]->update();
    }
    if (!m_form->kind().isPull())
        m_choices.at(1)->setVisible(m_form->offersMe());
    m_submit->setText(m_form->submitTitle());
    m_submit->setStyle(ProminentButtonStyle{.small = true, .ready = m_form->canSubmit()});
}

void NewThreadPanel::submit()
{
    // The keys lead here whatever the button looks like, so readiness is checked here and not left
    // to the button.
    if (!m_form->canSubmit()) {
        m_title->setFocus();
        return;
    }
    // The submit runs to its end even when the panel closes meanwhile.
    spawn(
        [](Compose* compose, QCoro::Task<bool> created) -> QCoro::Task<> {
            // The lambda captures nothing and takes its values as parameters: a coroutine keeps
            // its parameters until it ends, while captures would go with the temporary lambda. A
            // result of false leaves the new thread set in Compose.
            if (co_await std::move(created))
                compose->setNewThread(std::nullopt);
        }(&m_compose, m_form->submit()),
        &m_compose, QStringLiteral("opening a new thread"));
}

void NewThreadPanel::cancel() { m_compose.setNewThread(std::nullopt); }

// Gets the keys that the focused child left unused, or those pressed while the panel itself has
// the focus.
void NewThreadPanel::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::ControlModifier)
        submit();
    else if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

void NewThreadPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Grain::paintPanel(painter, rect());
}
