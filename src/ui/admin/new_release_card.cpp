/*
 * Lays out the form for a new GitHub release and keeps it in step with a NewReleasePanel, which
 * holds the values. Typing and clicks go to the panel's setters; its changed signal leads back to
 * refresh, which copies the panel's state into the widgets, and focusChanged leads to followFocus.
 * The constructor calls the row builders first, since they create the fields that the key
 * handling, the connections and refresh then use. The first show starts the panel's load.
 */
#include "ui/admin/new_release_card.h"

#include "core/text_cutting.h"
#include "ui/kit/choice_chip.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/dropdown.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/fonts.h"
#include "ui/kit/form_line_field.h"
#include "ui/kit/form_row.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace {

constexpr int cardWidth = 620, labelWidth = 92, labelGap = 14;
constexpr double rowText = TypeScale::body.size;

using Field = NewReleasePanel::Field;
using Kind = NewReleasePanel::Kind;
using TagStatus = NewReleasePanel::TagStatus;

// Keeps head characters from the start and tail from the end around one ellipsis. The callers
// choose head + 1 + tail equal to the limit: 12 + 1 + 9 is 22 and 11 + 1 + 8 is 20. A repository
// name of 22 characters therefore stays whole, and one of 23 comes out 22 long.
QString cutMiddle(const QString& text, int limit, int head, int tail)
{
    return text.size() > limit ? text.left(head) + u'…' + text.right(tail) : text;
}

// The notes editor: frameless and transparent, inside the fields' frame.
class NotesEditor final : public TextBox {
public:
    NotesEditor()
    {
        setFrameShape(QFrame::NoFrame);
        setFont(TypeScale::primary.font());
        setBareTextColours(*this);
        // The viewport has a background fill apart from the editor's own, so both are switched off
        // to let the frame show through.
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        // Tab moves on to the next control instead of entering a tab character in the notes.
        setTabChangesFocus(true);
    }
};

// One labelled row of the form: the label in a 92-point column, then the input.
QWidget* flag(const QString& label, bool top, QWidget* content)
{
    auto* name = new KitLabel(label, {.size = rowText, .colour = Palette::dim});
    // A tall input sets top, which fixes its label 7 pixels down; the one-line rows pass no
    // offset.
    return formRow(
        name, content, {.gap = labelGap, .labelWidth = labelWidth, .labelTop = top ? std::optional(7) : std::nullopt});
}

QSize wrappedTextSize(const QString& text, const QFont& font, double sides)
{
    // Rounds up so that a fractional width does not clip the text: an advance of 41.3 with 24 for
    // the sides is 65.3 and becomes 66.
    return QSize(int(std::ceil(QFontMetricsF(font).horizontalAdvance(text) + sides)), 28);
}

// A button of one word on a faint 6-point wash.
PlainButton* washButton(const QString& word, const QColor& colour, std::function<void()> action)
{
    // Size and paint are functions that ask for the font on each call, so a changed text size can
    // take effect without making the button again.
    return new PlainButton([word] { return wrappedTextSize(word, monoFont(rowText), 24); },
        [word, colour](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            painter.setFont(monoFont(rowText));
            painter.setPen(colour);
            painter.drawText(frame, Qt::AlignCenter, word);
        },
        std::move(action));
}

// The face of the branch picker: branch glyph, name, chevron.
class TargetFace final : public QWidget {
public:
    explicit TargetFace(const NewReleasePanel& panel)
        : m_panel(panel)
    {
        // Presses pass through to the Dropdown that holds this face.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override
    {
        const double text = QFontMetricsF(monoFont(rowText)).horizontalAdvance(shown());
        // The terms are the insets and gaps paintEvent uses, from left to right; change both
        // together, or the name no longer fits its space.
        return QSize(int(std::ceil(10 + scaleFontSize(10) + 6 + text + 6 + scaleFontSize(8) + 10)), 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        Surfaces::fill(painter, frame, 6, Palette::white(0.035));
        const double branch = scaleFontSize(10), chevron = scaleFontSize(8);
        Icons::paint(painter, QRectF(10, 0, branch, frame.height()), QStringLiteral("arrow.triangle.branch"), branch,
            Palette::faint);
        const double left = 10 + branch + 6;
        painter.setFont(monoFont(rowText));
        painter.setPen(Palette::soft);
        // The 16 is the gap of 6 before the chevron plus the right inset of 10. With glyphs of 10
        // and 8 and a name 100 wide, sizeHint gives 150, the name starts at 26, and 150 - 26 - 16
        // - 8 leaves exactly 100.
        painter.drawText(QRectF(left, 0, frame.width() - left - 16 - chevron, frame.height()),
            Qt::AlignLeft | Qt::AlignVCenter, shown());
        Icons::paint(painter, QRectF(frame.width() - 10 - chevron, 0, chevron, frame.height()),
            QStringLiteral("chevron.down"), chevron, Palette::faint, QFont::DemiBold);
    }

private:
    // Reads the target on every call instead of storing it, so a changed branch needs only a new
    // layout and a repaint.
    QString shown() const { return NewReleaseCard::shortBranch(m_panel.target()); }

    const NewReleasePanel& m_panel;
};

} // namespace

QString NewReleaseCard::promptName(const QString& name) { return QStringLiteral("~/") + cutMiddle(name, 22, 12, 9); }

QString NewReleaseCard::shortBranch(const QString& name) { return cutMiddle(name, 20, 11, 8); }

// The panel is made in the initializer list because the row builders already need it: the header
// takes the repository name from it, and the branch face keeps a reference to it.
NewReleaseCard::NewReleaseCard(NewReleasePanel::Services services, GHRepo repo, QWidget* parent)
    : QWidget(parent)
    , m_panel(new NewReleasePanel(services, std::move(repo), this))
{
    setObjectName(QStringLiteral("newReleaseCard"));
    setFixedWidth(cardWidth);
    auto* column = bareColumn(this, 0);
    column->addWidget(header());
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* form = new QVBoxLayout;
    form->setContentsMargins(Spacing::generous, Spacing::broad, Spacing::generous, Spacing::broad);
    form->setSpacing(Spacing::wide);
    form->addWidget(flag(QStringLiteral("tag"), false, tagRow()));
    m_title = new FormLineField(QString());
    m_title->setObjectName(QStringLiteral("releaseTitle"));
    m_title->setAccessibleName(QStringLiteral("title"));
    form->addWidget(flag(QStringLiteral("title"), false, m_title));
    form->addWidget(flag(QStringLiteral("notes"), true, notesColumn()));
    form->addWidget(flag(QStringLiteral("publish as"), false, kindRow()));
    // Under the inputs, past the labels' column.
    m_problemLine = new QWidget;
    auto* problemRow = new QHBoxLayout(m_problemLine);
    // 92 for the label and 14 for the gap put the message 106 pixels in, level with the inputs.
    problemRow->setContentsMargins(labelWidth + labelGap, 0, 0, 0);
    m_problem =
        new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::danger, .elide = Qt::ElideRight});
    m_problem->setObjectName(QStringLiteral("releaseProblem"));
    problemRow->addWidget(m_problem, 1);
    form->addWidget(m_problemLine);
    column->addLayout(form);
    column->addWidget(footer());

    auto* keys =
        new PanelKeys({.escape = [this] { m_panel->cancel(); }, .submit = [this] { m_panel->publish(); }}, this);
    // Tag hands the focus to title and title to notes, which has no successor. The moves go
    // through the panel, whose focusChanged signal makes followFocus set the widget focus.
    keys->watch(m_tag, [this] { m_panel->setFocus(Field::title); });
    keys->watch(m_title, [this] { m_panel->setFocus(Field::notes); });
    keys->watch(m_notes);

    // textEdited is emitted for typing only, so the setText calls in refresh do not come back as
    // edits. The notes editor offers textChanged, which setPlainText emits too, hence the signal
    // blocker in refresh.
    connect(m_tag, &QLineEdit::textEdited, m_panel, &NewReleasePanel::setTag);
    connect(m_title, &QLineEdit::textEdited, m_panel, &NewReleasePanel::setTitle);
    connect(m_notes, &QPlainTextEdit::textChanged, m_panel, [this] { m_panel->setNotes(m_notes->toPlainText()); });
    connect(m_panel, &NewReleasePanel::changed, this, &NewReleaseCard::refresh);
    connect(m_panel, &NewReleasePanel::focusChanged, this, &NewReleaseCard::followFocus);
    Grain::follow(this);
    followTextSize(this);
    // The first fill: the panel's signals were connected only just now, so nothing has put its
    // values into the widgets yet.
    refresh();
}

QWidget* NewReleaseCard::header()
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(Spacing::generous, Spacing::wide, Spacing::generous, Spacing::loose);
    row->setSpacing(0);
    auto* name =
        new KitLabel(promptName(m_panel->repo().name), {.size = TypeScale::prompt.size, .colour = Palette::text});
    name->setObjectName(QStringLiteral("releasePrompt"));
    row->addWidget(name);
    row->addWidget(new KitLabel(
        QStringLiteral(" $ gh release create"), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    row->addStretch(1);
    const QString esc = QStringLiteral("esc");
    // Only the width of the helper's result is used, the word plus 12 pixels; the height is 20
    // instead of the 28 of the other buttons.
    auto* close =
        new PlainButton([esc] { return QSize(wrappedTextSize(esc, TypeScale::caption.font(), 12).width(), 20); },
            [esc](QPainter& painter, const QRectF& frame) {
                Surfaces::fill(painter, frame, 5, Palette::white(0.04));
                painter.setFont(TypeScale::caption.font());
                painter.setPen(Palette::faint);
                painter.drawText(frame, Qt::AlignCenter, esc);
            },
            [this] { m_panel->cancel(); });
    close->setAccessibleName(QStringLiteral("close"));
    row->addWidget(close);
    return line;
}

QWidget* NewReleaseCard::tagRow()
{
    auto* line = new QWidget;
    auto* row = bareRow(line, 8);
    m_tag = new FormLineField(QStringLiteral("v1.0.0"));
    m_tag->setObjectName(QStringLiteral("releaseTag"));
    m_tag->setAccessibleName(QStringLiteral("tag"));
    m_tag->setFixedWidth(180);
    row->addWidget(m_tag);

    m_status = new QStackedWidget;
    m_status->setObjectName(QStringLiteral("releaseTagStatus"));
    // Puts the parts of one status side by side; the stretch at the end keeps them to the left.
    const auto page = [this](std::initializer_list<QWidget*> parts) {
        auto* holder = new QWidget;
        auto* items = bareRow(holder, 8);
        for (QWidget* part : parts)
            items->addWidget(part, 0, Qt::AlignVCenter);
        items->addStretch(1);
        m_status->addWidget(holder);
    };
    const auto text = [](const QString& words, const QColor& colour) {
        return new KitLabel(words, {.size = TypeScale::detail.size, .colour = colour});
    };
    // The pages must follow the order of the TagStatus values, as refresh uses the status as the
    // page index: 0 loading, 1 blank, 2 not a tag name, 3 already released, 4 existing tag, 5 new
    // tag with the branch picker. A status added to the enum needs its page at the same position.
    page({tintedSpinner(TypeScale::detail.size, Palette::dim), text(QStringLiteral("loading tags…"), Palette::faint)});
    page({});
    page({text(QStringLiteral("✕ not a tag name"), Palette::danger)});
    page({text(QStringLiteral("✕ already released"), Palette::danger)});
    page({text(QStringLiteral("✓ existing tag"), Palette::dim)});
    auto* picker = new Dropdown(QStringLiteral("nr-target"), new TargetFace(*m_panel), [this] {
        QList<DropItem> items;
        // The entries are read from the panel when the list is asked for, so branches that arrive
        // after the card was built are included.
        for (const GHBranch& branch : m_panel->branches()) {
            DropItem item;
            item.title = branch.name;
            if (branch.name == m_panel->repo().defaultBranch)
                item.detail = QStringLiteral("default");
            item.checked = branch.name == m_panel->target();
            // The guarded pointer makes a choice do nothing once the panel is gone. The name is
            // copied, so the action does not depend on the branch list staying as it is.
            item.action = [panel = QPointer<NewReleasePanel>(m_panel), name = branch.name] {
                if (panel)
                    panel->setTarget(name);
            };
            items.append(item);
        }
        return items;
    });
    picker->setObjectName(QStringLiteral("releaseTarget"));
    picker->setWidth(280);
    picker->setFilter(QStringLiteral("find a branch…"));
    page({text(QStringLiteral("new, from"), Palette::faint), picker});
    row->addWidget(m_status, 1);
    // Starts empty; refresh shows it only while the panel has a text for it.
    m_releasesShortfall = new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint});
    m_releasesShortfall->setObjectName(QStringLiteral("releasesShortfall"));
    row->addWidget(m_releasesShortfall, 0, Qt::AlignVCenter);
    return line;
}

QWidget* NewReleaseCard::notesColumn()
{
    auto* holder = new QWidget;
    auto* column = bareColumn(holder, 6);
    m_notes = new NotesEditor;
    m_notes->setObjectName(QStringLiteral("releaseNotes"));
    m_notes->setAccessibleName(QStringLiteral("notes"));
    auto* frame = new FocusFrame(m_notes, formFieldLook());
    frame->setFixedHeight(180);
    auto* inset = new QVBoxLayout(frame);
    // Margins of 7 leave the editor 166 of the frame's 180 pixels in height.
    inset->setContentsMargins(7, 7, 7, 7);
    inset->addWidget(m_notes);
    column->addWidget(frame);
    // Drawn over the editor and transparent to the mouse, so clicks reach it.
    m_notesPrompt = new KitLabel(
        QStringLiteral("what's new · markdown"), {.size = TypeScale::primary.size, .colour = Palette::faint}, m_notes);
    m_notesPrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed by hand because the label is a child of the editor and in no layout. refresh hides it
    // as soon as there are notes.
    m_notesPrompt->move(12, 7);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(Spacing::base);
    bar->addStretch(1);
    m_since = new KitLabel(QString(), {.size = TypeScale::secondary.size, .colour = Palette::faint});
    m_since->setObjectName(QStringLiteral("releaseSince"));
    bar->addWidget(m_since, 0, Qt::AlignVCenter);
    m_generate =
        new StyledButton(QStringLiteral("write them from the changes"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    m_generate->setObjectName(QStringLiteral("releaseGenerate"));
    attachTip(m_generate,
        QStringLiteral("GitHub's notes: the pull requests merged since the last release, and new contributors"));
    // The click only asks the panel; whatever notes it then holds reach the editor through
    // refresh.
    connect(m_generate, &QAbstractButton::clicked, m_panel, &NewReleasePanel::generateNotes);
    bar->addWidget(m_generate, 0, Qt::AlignVCenter);
    column->addLayout(bar);
    return holder;
}

QWidget* NewReleaseCard::kindRow()
{
    auto* holder = new QWidget;
    auto* row = bareRow(holder, 6);
    const QList<std::pair<QString, Kind>> kinds{{QStringLiteral("release"), Kind::release},
        {QStringLiteral("pre-release"), Kind::prerelease}, {QStringLiteral("draft"), Kind::draft}};
    for (const auto& [word, kind] : kinds) {
        // A chip stores no state but asks the panel whether its kind is the chosen one, so two
        // chips cannot both count as chosen, and a new choice needs only setKind and a repaint.
        auto* choice = choiceChip(
            word, [this, kind] { return m_panel->kind() == kind; }, [this, kind] { m_panel->setKind(kind); });
        choice->setObjectName(QStringLiteral("releaseKind-") + word);
        m_choices.append(choice);
        row->addWidget(choice);
    }
    row->addStretch(1);
    return holder;
}

QWidget* NewReleaseCard::footer()
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(Spacing::generous, 0, Spacing::loose, Spacing::loose);
    row->setSpacing(Spacing::base);
    m_hint =
        new KitLabel(QString(), {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideMiddle});
    m_hint->setObjectName(QStringLiteral("releaseHint"));
    row->addWidget(m_hint, 1);
    row->addSpacing(Spacing::loose);
    auto* cancel = washButton(QStringLiteral("cancel"), Palette::dim, [this] { m_panel->cancel(); });
    cancel->setObjectName(QStringLiteral("releaseCancel"));
    cancel->setAccessibleName(QStringLiteral("cancel"));
    row->addWidget(cancel);
    const QString key = QStringLiteral("Ctrl↵");
    m_publish = new PlainButton(
        [this, key] {
            // Adds 12 at each side and 8 between label and key: widths of 90.2 and 30.5 make
            // 152.7, rounded up to 153. The paint function has to keep the same insets.
            const double main = QFontMetricsF(monoFont(rowText, QFont::Medium)).horizontalAdvance(publishText());
            const double hint = QFontMetricsF(TypeScale::badge.font(QFont::Medium)).horizontalAdvance(key);
            return QSize(int(std::ceil(12 + main + 8 + hint + 12)), 28);
        },
        [this, key](QPainter& painter, const QRectF& frame) {
            QColor fill = Palette::lightFill;
            // The fade changes the paint alone; a click goes to the panel's publish() either way.
            fill.setAlphaF(m_panel->canPublish() ? 1 : 0.45);
            Surfaces::fill(painter, frame, 6, fill);
            const QFont mainFont = monoFont(rowText, QFont::Medium);
            const QRectF text = frame.adjusted(12, 0, -12, 0);
            painter.setFont(mainFont);
            painter.setPen(Palette::ink);
            // Label and key are drawn at the two ends of one rectangle and stay apart only because
            // the size function counted both.
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, publishText());
            QColor faded = Palette::ink;
            faded.setAlphaF(0.6);
            painter.setFont(TypeScale::badge.font(QFont::Medium));
            painter.setPen(faded);
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, key);
        },
        [this] { m_panel->publish(); });
    m_publish->setObjectName(QStringLiteral("releasePublish"));
    row->addWidget(m_publish);
    return line;
}

// Size, paint and accessible name all take the label from here, so they cannot drift apart.
QString NewReleaseCard::publishText() const
{
    return NewReleasePanel::publishLabel(m_panel->tag(), m_panel->kind(), m_panel->working());
}

void NewReleaseCard::refresh()
{
    const NewReleasePanel& panel = *m_panel;
    // The fields are written only where they differ from the panel. Even with equal text, setText
    // would move the cursor to the end and drop the undo history, which would disturb typing,
    // since edits lead back here.
    if (m_tag->text() != panel.tag())
        m_tag->setText(panel.tag());
    if (m_title->text() != panel.title())
        m_title->setText(panel.title());
    if (m_notes->toPlainText() != panel.notes()) {
        // setPlainText emits textChanged, which would send the panel's own notes back to it as an
        // edit.
        const QSignalBlocker quiet(m_notes);
        m_notes->setPlainText(panel.notes());
    }
    m_notesPrompt->setVisible(panel.notes().isEmpty());
    const QString tag = trimBlanks(panel.tag());
    // Offers the trimmed tag as the title: "v1.2 " shows as v1.2 in the empty field, while a tag
    // of blanks only brings up the sentence.
    m_title->setPlaceholderText(tag.isEmpty() ? QStringLiteral("the tag, if left empty") : tag);
    m_status->setCurrentIndex(int(panel.tagProblem()));
    m_releasesShortfall->setText(panel.releasesShortfall());
    m_releasesShortfall->setHidden(panel.releasesShortfall().isEmpty());
    m_since->setVisible(panel.previous().has_value());
    m_since->setText(QStringLiteral("changes since ") + panel.previous().value_or(QString()));
    m_generate->setText(
        panel.generating() ? QStringLiteral("writing…") : QStringLiteral("write them from the changes"));
    // Generating needs a tag that passes isTagName, and the button rests while a request is
    // running.
    m_generate->setEnabled(!panel.generating() && NewReleasePanel::isTagName(panel.tag()));
    for (PlainButton* choice : std::as_const(m_choices))
        choice->update();
    // Hides the widget around the label, so the layout drops the row together with its spacing.
    // The bare mark set below when there is no problem is then out of sight.
    m_problemLine->setVisible(panel.problem().has_value());
    m_problem->setText(QStringLiteral("✕ ") + panel.problem().value_or(QString()));
    m_hint->setText(panel.kindHint());
    // The painted words, for a screen reader.
    m_publish->setAccessibleName(publishText());
    // A new label can need another width, which the layout learns through updateGeometry; update
    // repaints for changes that leave the width alone, such as the fade.
    m_publish->updateGeometry();
    m_publish->update();
    // tagRow keeps the picker in a local variable, so it is found by its object name here; a new
    // name has to be set in both places.
    if (auto* picker = findChild<QWidget*>(QStringLiteral("releaseTarget")))
        picker->setAccessibleName(QStringLiteral("from ") + panel.target());
    for (QWidget* face : m_status->findChildren<TargetFace*>()) {
        face->updateGeometry();
        face->update();
    }
}

void NewReleaseCard::followFocus()
{
    const std::optional<Field> focus = m_panel->focus();
    // When the panel names no field, the keyboard focus stays where it is.
    if (!focus)
        return;
    // The casts give the conditional one common type, as the fields are of different classes.
    QWidget* field = *focus == Field::tag ? static_cast<QWidget*>(m_tag)
        : *focus == Field::title          ? static_cast<QWidget*>(m_title)
                                          : static_cast<QWidget*>(m_notes);
    field->setFocus(Qt::OtherFocusReason);
}

void NewReleaseCard::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys that no child has accepted arrive here, so the shortcuts also work with the focus
    // outside the three watched fields. The modifiers must be exactly Ctrl: Ctrl+Shift+Return goes
    // on to the base class.
    if (enter && event->modifiers() == Qt::ControlModifier)
        m_panel->publish();
    else if (event->key() == Qt::Key_Escape)
        m_panel->cancel();
    else
        QWidget::keyPressEvent(event);
}

void NewReleaseCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Load and first focus happen once; showing the card again keeps its state and leaves the
    // focus alone.
    if (m_started)
        return;
    m_started = true;
    m_panel->load();
    // Runs when control is back in the event loop, after this show has been handled. With the
    // panel as context the call is dropped if the panel is deleted first.
    QTimer::singleShot(0, m_panel, [panel = m_panel] { panel->setFocus(Field::tag); });
}

void NewReleaseCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Covers the full rect() whatever part was exposed; Qt clips the drawing to the region that
    // needs it.
    Grain::paintPanel(painter, rect());
}
