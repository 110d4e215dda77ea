/*
 * Edits one text in place and passes the result to a save callback that runs as a coroutine.
 * Buttons and keys lead to the same cancel and save functions. Saving sets m_saving before the
 * task starts and clears it once the callback has answered, and refresh shows that state on the
 * save button. The frame's height follows the document between two bounds.
 */
#include "ui/replies/own_text_editor.h"

#include "core/spawn.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/spacing.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/text_box.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QAbstractTextDocumentLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int minimumBox = 90;
constexpr int maximumBox = 320;
constexpr int padding = Spacing::base;

// The text box keeps every line break as a line feed, so a text typed on
// GitHub's site (CR LF) reads as it shows.
QString withLineFeeds(QString text)
{
    // Pairs must go first: replacing single carriage returns before them would turn each CR LF
    // into two line feeds and double the line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}

OwnTextEditor::OwnTextEditor(QString original, std::function<void()> onCancel, Save onSave, QWidget* parent)
    : QWidget(parent)
    , m_original(std::move(original))
    , m_onCancel(std::move(onCancel))
    , m_onSave(std::move(onSave))
{
    m_box = new TextBox;
    m_box->setFrameStyle(QFrame::NoFrame);
    m_box->setFont(TypeScale::primary.font());
    QPalette colours = m_box->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::text);
    m_box->setPalette(colours);
    m_box->viewport()->setAutoFillBackground(false);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a document margin, the frame's padding is the only inset that fitHeight has to
    // count.
    m_box->document()->setDocumentMargin(0);
    // Set before the signals are connected, which is why refresh and fitHeight are called by hand
    // at the end.
    m_box->setPlainText(m_original);
    auto* keys = new PanelKeys({.escape = [this] { cancel(); }, .submit = [this] { save(); }}, this);
    keys->watch(m_box);

    m_frame = new FocusFrame(m_box,
        {.radius = 8,
            .fill = Palette::black(0.25),
            .outline = Palette::white(0.08),
            .litOutline = Palette::white(0.22)});
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(padding, padding, padding, padding);
    frameLayout->addWidget(m_box);

    m_cancel = new StyledButton(QStringLiteral("cancel"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    m_cancel->setKeyChip(QStringLiteral("esc"));
    m_save = new StyledButton(QStringLiteral("save"), MiniButtonStyle{MiniButtonStyle::Tone::go});
    m_save->setKeyChip(QStringLiteral("Ctrl↵"));
    connect(m_cancel, &QAbstractButton::clicked, this, &OwnTextEditor::cancel);
    connect(m_save, &QAbstractButton::clicked, this, &OwnTextEditor::save);

    auto* buttons = bareRow(nullptr, 8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto* column = bareColumn(this, 10);
    column->addWidget(m_frame);
    column->addLayout(buttons);

    connect(m_box, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    // The document's size also changes when a new width wraps the lines differently, which
    // textChanged does not report.
    connect(m_box->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { fitHeight(); });
    refresh();
    fitHeight();
}

bool OwnTextEditor::changed() const
{
    // Blanks at either end do not count as a change, and a text that is emptied counts as
    // unchanged, so it cannot be saved.
    const QString text = m_box->toPlainText().trimmed();
    return !text.isEmpty() && text != withLineFeeds(m_original).trimmed();
}

void OwnTextEditor::refresh()
{
    m_save->setText(m_saving ? QStringLiteral("saving…") : QStringLiteral("save"));
    m_save->setEnabled(changed() && !m_saving);
}

void OwnTextEditor::fitHeight()
{
    const QFontMetricsF metrics(m_box->font());
    // A plain text document measures its height in lines.
    int lines = int(std::ceil(m_box->document()->documentLayout()->documentSize().height()));
    // An empty document still counts as one line. With a line spacing of 18, ten lines need 180
    // plus both paddings and 2; results below 90 or above 320 are held at those bounds.
    const int content = int(std::ceil(std::max(1, lines) * metrics.lineSpacing())) + 2 * padding + 2;
    m_frame->setFixedHeight(std::clamp(content, minimumBox, maximumBox));
}

void OwnTextEditor::cancel()
{
    // Nothing is closed or reset here; what happens next is up to the callback. It can also be
    // called while a save is running.
    if (m_onCancel)
        m_onCancel();
}

void OwnTextEditor::save()
{
    // Checked again because the submit key does not pass through the disabled button.
    if (!changed() || m_saving)
        return;
    m_saving = true;
    refresh();
    spawn(runSave(m_box->toPlainText().trimmed()), this, QStringLiteral("saving an own text"));
}

QCoro::Task<> OwnTextEditor::runSave(QString text)
{
    // The editor may be destroyed while the callback is awaited, so its members are touched again
    // only after this pointer is checked.
    QPointer<OwnTextEditor> self(this);
    // Without a callback the save counts as failed.
    const bool saved = m_onSave ? co_await m_onSave(text) : false;
    if (!self)
        co_return;
    m_saving = false;
    refresh();
    // After a failure the text is still in the box, and the focus returns there for another try.
    if (!saved)
        m_box->setFocus(Qt::OtherFocusReason);
}

void OwnTextEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QPointer<QPlainTextEdit> box(m_box);
    // Focus is set after the show event has been handled, and on each show.
    QTimer::singleShot(0, this, [box] {
        if (box)
            box->setFocus(Qt::OtherFocusReason);
    });
}
