#include "ui/settings/settings_edit_line.h"

#include "ui/kit/bare_text_field.h"
#include "ui/kit/fonts.h"
#include "ui/kit/key_action.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

SettingsEditLine::SettingsEditLine(const Values& values, QWidget* parent)
    : SettingsRow(true, values.tap, parent)
    , m_values(values)
    , m_field(new QPlainTextEdit(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(34, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(marker(true));
    auto* glyph = new KitLabel(values.glyph, {.size = 13, .colour = Palette::bright});
    glyph->setFixedWidth(12);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    makeBareTextField(*m_field, 13);
    m_field->setObjectName(QStringLiteral("settingsField"));
    m_field->setPlaceholderText(values.placeholder);
    m_field->setPlainText(values.text);
    m_field->moveCursor(QTextCursor::End);
    // One line exactly, so that the text sits on the row's middle like the marker's.
    m_field->setFixedHeight(QFontMetrics(monoFont(13)).lineSpacing() + 2);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    setMinimumHeight(34);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_values.edited)
            m_values.edited(m_field->toPlainText());
    });
}

void SettingsEditLine::setHint(const QString& label, const std::function<void()>& action)
{
    delete m_hint;
    m_hint = new KeyAction(label, true, action, this);
    layout()->addWidget(m_hint);
}

void SettingsEditLine::takeFocus()
{
    // Focus sticks only once the line is in a shown window.
    QTimer::singleShot(0, m_field, [field = QPointer<QPlainTextEdit>(m_field)] {
        if (field && !field->hasFocus())
            field->setFocus(Qt::OtherFocusReason);
    });
}

bool SettingsEditLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn && m_values.typing)
            m_values.typing(true);
        if (event->type() == QEvent::FocusOut && m_values.typing)
            m_values.typing(false);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if ((enter && !(key->modifiers() & Qt::ShiftModifier)) || key->key() == Qt::Key_Escape) {
                const std::function<void(bool)> finish = m_values.finish;
                finish(enter);
                return true;
            }
        }
    }
    return SettingsRow::eventFilter(watched, event);
}
