/*
 * Edits a text in place and reports everything through the callbacks in its Values. Text changes
 * go from the field to `edited`; the event filter on the field turns focus changes into `typing`
 * and the closing keys into `finish`. Hiding the line clears the field's focus, which passes
 * through the same filter. `edited` and `typing` may be empty, but `finish` must be set. After
 * construction the owner replaces only the hint and the notes.
 */
#include "ui/settings/settings_edit_line.h"

#include "ui/kit/bare_text_field.h"
#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int maxLines = 6;

// The height of the field's first line, which the marker, glyph and hint keep to.
int firstLine() { return QFontMetrics(TypeScale::primary.font()).lineSpacing() + 2; }

}

SettingsEditLine::SettingsEditLine(const Values& values, QWidget* parent)
    : SettingsRow(true, values.tap, parent)
    , m_values(values)
    , m_field(new TextBox(this))
    , m_row(new QHBoxLayout)
    , m_under(new QVBoxLayout)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(34, Spacing::base, Spacing::loose, Spacing::base);
    outer->setSpacing(Spacing::base);
    outer->addLayout(m_row);
    outer->addLayout(m_under);
    QHBoxLayout* row = m_row;
    row->setSpacing(Spacing::loose);
    KitLabel* mark = marker(true);
    mark->setFixedHeight(firstLine());
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* glyph = new KitLabel(values.glyph, {.size = TypeScale::primary.size, .colour = Palette::bright});
    glyph->setFixedSize(12, firstLine());
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph, 0, Qt::AlignTop);
    // The field's left edge within the row, used as the left margin of the notes so that they
    // start under it. Without a title it is 46; a title column of 230 makes it 46 + 230 + 12 =
    // 288. The sum is written out by hand, so it has to follow any change to the glyph's width or
    // the row's spacing.
    int fieldStart = 10 + 12 + 12 + 12;
    if (values.titleColumn > 0) {
        auto* title = new KitLabel(values.title, {.size = TypeScale::primary.size, .colour = Palette::bright});
        title->setFixedSize(values.titleColumn, firstLine());
        row->addWidget(title, 0, Qt::AlignTop);
        fieldStart += values.titleColumn + 12;
    }
    m_under->setContentsMargins(fieldStart, 0, 0, 0);
    m_under->setSpacing(Spacing::tight);
    makeBareTextField(*m_field, TypeScale::primary.size);
    m_field->setObjectName(QStringLiteral("settingsField"));
    m_field->setPlaceholderText(values.placeholder);
    m_field->setPlainText(values.text);
    m_field->moveCursor(QTextCursor::End);
    // One line high to start, so that the text sits on the row's middle like
    // the marker's; a longer text grows the line downward.
    growWithLines(*m_field, maxLines);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1, Qt::AlignTop);
    setMinimumHeight(34);
    // Connected after the starting text is set, so that text is not reported as an edit.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_values.edited)
            m_values.edited(m_field->toPlainText());
    });
}

void SettingsEditLine::setHint(const QString& label, const std::function<void()>& action)
{
    // Deleting the old hint also takes it out of the layout, and on the first call the pointer is
    // null, which delete accepts. The new one is appended, so it lands after the field.
    delete m_hint;
    m_hint = new KeyAction(label, true, action, this);
    // At least as high as the first line, to sit level with the marker, and higher if the hint
    // itself needs it.
    m_hint->setFixedHeight(std::max(firstLine(), m_hint->sizeHint().height()));
    m_row->addWidget(m_hint, 0, Qt::AlignTop);
}

void SettingsEditLine::setNotes(const QList<Note>& notes)
{
    // The deleted labels leave the layout by themselves, but the list must be cleared or notes()
    // would hand out dangling pointers. Labels taken from notes() earlier are invalid after this
    // call.
    qDeleteAll(m_notes);
    m_notes.clear();
    for (const Note& note : notes) {
        auto* label = new KitLabel(note.text, {.size = TypeScale::secondary.size, .colour = note.colour});
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_under->addWidget(label);
        m_notes.append(label);
    }
}

// Asks for the focus on a later turn of the event loop, so it can be called right after the line
// is built. If the field is deleted before then, nothing happens.
void SettingsEditLine::takeFocus()
{
    // Focus sticks only once the line is in a shown window.
    QTimer::singleShot(0, m_field, [field = QPointer<QPlainTextEdit>(m_field)] {
        if (field && !field->hasFocus())
            field->setFocus(Qt::OtherFocusReason);
    });
}

void SettingsEditLine::hideEvent(QHideEvent* event)
{
    // Clearing the focus sends a FocusOut through eventFilter, which reports typing(false) to the
    // list.
    if (m_field->hasFocus())
        m_field->clearFocus();
    SettingsRow::hideEvent(event);
}

bool SettingsEditLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // Focus events are only reported here and still go on to the field.
        if (event->type() == QEvent::FocusIn && m_values.typing)
            m_values.typing(true);
        if (event->type() == QEvent::FocusOut && m_values.typing)
            m_values.typing(false);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Return and the keypad's Enter give finish(true), Escape gives finish(false). With
            // Shift held, Return is passed on to the field instead.
            if ((enter && !(key->modifiers() & Qt::ShiftModifier)) || key->key() == Qt::Key_Escape) {
                // `finish` may lead the owner to delete this line, and m_values with it, so a
                // local copy is called to outlive that. For the same reason no member may be
                // touched between the call and the return.
                const std::function<void(bool)> finish = m_values.finish;
                finish(enter);
                return true;
            }
        }
    }
    return SettingsRow::eventFilter(watched, event);
}
