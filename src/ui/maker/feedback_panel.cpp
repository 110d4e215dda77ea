/*
 * Builds the feedback panel from stacked parts and keeps it a mirror of its form. What the user
 * types or picks goes into the form, the form's changed() signal calls refresh(), and refresh()
 * rewrites the texts, visibility and enabled states that depend on it. The order in the
 * constructor matters: header(), body() and footer() create the widgets that the key handling, the
 * connections and the first refresh() then use.
 */
#include "ui/maker/feedback_panel.h"

#include "maker/feedback_form.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bare_text_field.h"
#include "ui/kit/choice_chip.h"
#include "ui/kit/escape_cap.h"
#include "ui/kit/focus_frame.h"
#include "ui/kit/fonts.h"
#include "ui/kit/form_line_field.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/mini_button_style.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_block.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/wash_button.h"
#include "ui/kit/text_box.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Shared by the spinner and the label beside it in the Send button, so the two match.
constexpr double sendSize = TypeScale::body.size;

}

FeedbackPanel::FeedbackPanel(FeedbackForm* form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("feedbackPanel"));
    // The form becomes a child object here, so it needs no separate delete and the callbacks below
    // can reach it through the panel.
    m_form->setParent(this);
    setFixedWidth(panelWidth);
    auto* column = bareColumn(this, 0);
    column->addWidget(header());
    column->addWidget(new Hairline(Palette::white(0.06)));
    column->addWidget(body());
    column->addWidget(footer());

    // Escape clicks the cancel button instead of closing the form itself, so key and mouse share
    // one path.
    auto* keys = new PanelKeys({.escape = [this] { m_cancel->click(); }, .submit = [this] { m_form->send(); }}, this);
    // A key press goes to the focused widget first and reaches the panel only if that widget
    // leaves it, so both editors are watched along with the panel.
    keys->watch(m_message);
    keys->watch(m_email);
    keys->watch(this);
    // textChanged carries no text, so the whole message is read back from the box on each change.
    connect(m_message, &QPlainTextEdit::textChanged, m_form, [this] { m_form->setMessage(m_message->toPlainText()); });
    // textEdited fires for the user's edits but not for setText() from code.
    connect(m_email, &QLineEdit::textEdited, m_form, &FeedbackForm::setEmail);
    connect(m_form, &FeedbackForm::changed, this, &FeedbackPanel::refresh);
    Grain::follow(this);
    followTextSize(this);
    // The parts are built with empty texts and default states; this first call fills them from the
    // form before anything has changed.
    refresh();
    // The caret lands in the message box once the panel is on screen.
    QTimer::singleShot(0, m_message, [message = m_message] { message->setFocus(); });
}

QWidget* FeedbackPanel::header()
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(Spacing::generous, Spacing::wide, Spacing::generous, Spacing::loose);
    row->setSpacing(0);
    row->addWidget(new KitLabel(QStringLiteral("~"), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    row->addWidget(new KitLabel(
        QStringLiteral(" $ quillmore feedback"), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    row->addStretch(1);
    row->addWidget(new EscapeCap);
    return holder;
}

QWidget* FeedbackPanel::body()
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(Spacing::generous, Spacing::ample, Spacing::generous, Spacing::ample);
    column->setSpacing(Spacing::wide);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(Spacing::snug);
    for (const FeedbackKind kind : allFeedbackKinds) {
        // A chip gets a question to ask the form, not a selection of its own, so after a change of
        // kind refresh() only has to repaint the chips.
        PlainButton* chip = choiceChip(
            feedbackKindName(kind), [this, kind] { return m_form->kind() == kind; },
            [this, kind] { m_form->setKind(kind); });
        chip->setObjectName(QStringLiteral("feedbackKind-") + feedbackKindName(kind));
        m_chips.append(chip);
        kinds->addWidget(chip);
    }
    kinds->addStretch(1);
    column->addLayout(kinds);

    m_message = new TextBox;
    m_message->setObjectName(QStringLiteral("feedbackMessage"));
    makeBareTextField(*m_message, TypeScale::primary.size);
    // Tab moves on to the next field instead of typing a tab character.
    m_message->setTabChangesFocus(true);
    auto* box = new FocusFrame(m_message, formFieldLook());
    // The fixed height keeps a long message from making the panel taller.
    box->setFixedHeight(150);
    auto* inset = new QVBoxLayout(box);
    inset->setContentsMargins(7, Spacing::base, 7, Spacing::base);
    inset->addWidget(m_message);
    column->addWidget(box);

    m_email = new FormLineField(QStringLiteral("your email, if you'd like a reply"));
    m_email->setObjectName(QStringLiteral("feedbackEmail"));
    // The prompt reaches a reader as the field's description.
    m_email->setAccessibleName(QStringLiteral("Email"));
    m_email->setFont(TypeScale::primary.font());
    column->addWidget(m_email);

    m_disclosure = new TextBlock(QString(), {.font = TypeScale::caption.font(), .colour = Palette::faint});
    m_disclosure->setObjectName(QStringLiteral("feedbackDisclosure"));
    column->addWidget(m_disclosure);

    // Text and mail button share one holder, so hiding it removes both along with the space they
    // take.
    m_failureRow = new QWidget;
    auto* failure = bareRow(m_failureRow, 0);
    m_failure = new TextBlock(QString(), {.font = TypeScale::secondary.font(), .colour = Palette::danger});
    m_failure->setObjectName(QStringLiteral("feedbackFailure"));
    failure->addWidget(m_failure, 1, Qt::AlignVCenter);
    auto* mail = new StyledButton(QStringLiteral("email it instead"), MiniButtonStyle{MiniButtonStyle::Tone::plain});
    // A click then leaves the keyboard focus, and with it the caret, where it was.
    mail->setFocusPolicy(Qt::NoFocus);
    connect(mail, &QAbstractButton::clicked, m_form, &FeedbackForm::mailInstead);
    m_mail = mail;
    failure->addSpacing(Spacing::ample);
    failure->addWidget(mail, 0, Qt::AlignVCenter);
    column->addWidget(m_failureRow);
    return holder;
}

QWidget* FeedbackPanel::footer()
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(Spacing::generous, 0, Spacing::loose, Spacing::loose);
    row->setSpacing(0);
    // Read once while the panel is built; refresh() does not touch this caption. With an empty
    // address the label stays blank, but its stretch still pushes the buttons to the right.
    const QString address = m_form->mailAddress();
    auto* caption = new KitLabel(address.isEmpty() ? QString() : QStringLiteral("to ") + address,
        {.size = TypeScale::detail.size, .colour = Palette::faint, .elide = Qt::ElideMiddle});
    row->addWidget(caption, 1);
    row->addSpacing(Spacing::loose);
    m_cancel = washButton(QStringLiteral("cancel"), Palette::dim, [this] { m_form->close(); });
    m_cancel->setObjectName(QStringLiteral("feedbackCancel"));
    row->addWidget(m_cancel);
    row->addSpacing(Spacing::base);

    m_send = new PlainButton(6, 12, 28);
    m_send->setObjectName(QStringLiteral("feedbackSend"));
    m_spinner = tintedSpinner(sendSize, Palette::ink);
    m_sendText = new KitLabel(QString(), {.size = sendSize, .weight = QFont::Medium, .colour = Palette::ink});
    // Both sit inside the button: refresh() shows the spinner while a send is running and changes
    // the label's words.
    m_send->add(m_spinner);
    m_send->add(m_sendText);
    // The opacity is worked out at each paint, 1 while the form can send and 0.45 otherwise, which
    // is why refresh() also asks the button to repaint.
    m_send->setBackground([this](QPainter& painter, const QRectF& frame, bool) {
        painter.setRenderHint(QPainter::Antialiasing);
        Surfaces::fill(painter, frame, 6, Palette::faded(Palette::lightFill, m_form->canSend() ? 1 : 0.45));
    });
    m_send->setCursor(Qt::PointingHandCursor);
    connect(m_send, &QAbstractButton::clicked, m_form, &FeedbackForm::send);
    row->addWidget(m_send);
    return holder;
}

// isHidden() reflects what refresh() set on the row, not whether the panel is on screen, so the
// answer also holds before the panel is first shown.
QString FeedbackPanel::failureText() const { return m_failureRow->isHidden() ? QString() : m_failure->text(); }

QString FeedbackPanel::sendLabel() const { return m_sendText->givenText(); }

void FeedbackPanel::refresh()
{
    // The prompt has to be set first, since the accessible name on the next line is read back from
    // it.
    m_message->setPlaceholderText(feedbackPrompt(m_form->kind()));
    m_message->setAccessibleName(m_message->placeholderText());
    for (PlainButton* chip : std::as_const(m_chips))
        chip->update();
    m_disclosure->setText(
        m_form->available() ? m_form->disclosure() : QStringLiteral("Feedback isn't available in this build."));
    const std::optional<QString>& failure = m_form->failure();
    // Emptied when there is no failure, so the hidden row keeps no earlier message.
    m_failure->setText(failure.value_or(QString()));
    m_failureRow->setVisible(failure.has_value());
    // The button sits inside the failure row, so being able to mail does not show it by itself: a
    // failure must be present too.
    m_mail->setVisible(m_form->canMail());
    m_spinner->setVisible(m_form->sending());
    m_sendText->setText(m_form->sending() ? QStringLiteral("Sending…") : QStringLiteral("Send →"));
    m_send->setEnabled(m_form->canSend());
    m_send->update();
}

QSize FeedbackPanel::sizeHint() const
{
    // Wrapped texts make the height depend on the width, so the layout is asked at the panel's
    // fixed width; the base hint serves when nothing in the layout wraps.
    return {panelWidth,
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(panelWidth) : QWidget::sizeHint().height()};
}

void FeedbackPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Qt paints a parent before its child widgets, so this becomes the ground beneath them.
    Grain::paintPanel(painter, rect());
}
