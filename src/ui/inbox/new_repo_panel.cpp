/*
 * Builds the form for creating a repository on GitHub and submits it. The fields, the visibility
 * chips and the buttons lead to two outcomes: create, which checks the input and starts an
 * asynchronous request, or hiding the panel through the overlays. The panel keeps only the chosen
 * visibility itself; whether a request is running is read from the overlays' busy state. The
 * create button's look and label are worked out from that state and the name field, so changes to
 * either have to trigger a repaint.
 */
#include "ui/inbox/new_repo_panel.h"

#include "core/spawn.h"
#include "core/text_cutting.h"
#include "opening/opener.h"
#include "model/overlays.h"
#include "ui/kit/choice_chip.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/fonts.h"
#include "ui/kit/form_line_field.h"
#include "ui/kit/grain.h"
#include "ui/kit/hairline.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/panel_keys.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/type_scale.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <functional>

namespace {

constexpr double panelWidth = 430;

// Puts a control behind a label of fixed width, so the controls of successive rows line up. The
// label also becomes the control's accessible name. The layout makes both children of the returned
// row, which has no parent until the caller adds it to a layout.
QWidget* labelled(const QString& label, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = bareRow(row, 14);
    auto* name = new KitLabel(label, {.size = TypeScale::body.size, .colour = Palette::dim});
    name->setFixedWidth(92);
    control->setAccessibleName(label);
    layout->addWidget(name);
    layout->addWidget(control, 1);
    return row;
}

// Text width plus the padding on both sides, at a fixed height of 28. The esc button takes 8 off
// that height: a word 18 wide with 6 on each side comes to 30 by 20.
QSizeF textButtonSize(const QString& text, const QFont& font, double left, double right)
{
    return {QFontMetricsF(font).horizontalAdvance(text) + left + right, 28};
}

}

NewRepoPanel::NewRepoPanel(Opener& opener, Overlays& overlays, QWidget* parent)
    : QWidget(parent)
    , m_opener(opener)
    , m_overlays(overlays)
{
    setFixedWidth(int(panelWidth));
    auto* column = bareColumn(this, 0);

    auto* prompt = new QHBoxLayout;
    prompt->setContentsMargins(Spacing::generous, Spacing::wide, Spacing::generous, Spacing::loose);
    prompt->setSpacing(0);
    prompt->addWidget(
        new KitLabel(QStringLiteral("~/github"), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    prompt->addWidget(
        new KitLabel(QStringLiteral(" $ gh repo create"), {.size = TypeScale::prompt.size, .colour = Palette::text}));
    prompt->addStretch(1);
    // The lambdas below hold their own copies of the text, since they run long after the
    // constructor's locals are gone.
    const QString esc = QStringLiteral("esc");
    auto* escape = new PlainButton(
        [esc] { return (textButtonSize(esc, TypeScale::caption.font(), 6, 6) - QSizeF(0, 8)).toSize(); },
        [esc](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 5, Palette::white(0.04));
            painter.setFont(TypeScale::caption.font());
            painter.setPen(Palette::faint);
            painter.drawText(frame, Qt::AlignCenter, esc);
        },
        [this] { m_overlays.setShowNewRepo(false); });
    escape->setAccessibleName(esc);
    prompt->addWidget(escape);
    column->addLayout(prompt);
    column->addWidget(new Hairline(Palette::white(0.06)));

    auto* inputs = new QVBoxLayout;
    inputs->setContentsMargins(Spacing::generous, Spacing::broad, Spacing::generous, Spacing::broad);
    inputs->setSpacing(Spacing::wide);
    m_name = new FormLineField(QStringLiteral("tidewater"));
    m_description = new FormLineField(QStringLiteral("optional"));
    auto* keys = new PanelKeys({}, this);
    // The fields form a chain: the name's action moves on to the description, and the
    // description's action submits.
    keys->watch(m_name, [this] { m_description->setFocus(); });
    keys->watch(m_description, [this] { create(); });
    inputs->addWidget(labelled(QStringLiteral("name"), m_name));
    inputs->addWidget(labelled(QStringLiteral("description"), m_description));

    // A chip stores no state and compares its value with m_private instead. When that is true, the
    // private chip matches and the public one does not, so the two cannot both be chosen.
    const auto choice = [this](const QString& word, bool value) {
        return choiceChip(
            word, [this, value] { return m_private == value; }, [this, value] { setPrivate(value); });
    };
    auto* visibility = new QWidget;
    auto* choices = bareRow(visibility, 6);
    m_privateChoice = choice(QStringLiteral("private"), true);
    m_publicChoice = choice(QStringLiteral("public"), false);
    choices->addWidget(m_privateChoice);
    choices->addWidget(m_publicChoice);
    choices->addStretch(1);
    inputs->addWidget(labelled(QStringLiteral("visibility"), visibility));
    column->addLayout(inputs);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(Spacing::generous, 0, Spacing::loose, Spacing::loose);
    footer->setSpacing(Spacing::base);
    footer->addWidget(
        new KitLabel(QStringLiteral("+ README"), {.size = TypeScale::detail.size, .colour = Palette::faint}));
    footer->addStretch(1);
    footer->addSpacing(Spacing::loose);
    const QString cancel = QStringLiteral("cancel");
    m_cancel = new PlainButton([cancel] { return textButtonSize(cancel, TypeScale::body.font(), 12, 12).toSize(); },
        [cancel](QPainter& painter, const QRectF& frame) {
            Surfaces::fill(painter, frame, 6, Palette::white(0.035));
            painter.setFont(TypeScale::body.font());
            painter.setPen(Palette::dim);
            painter.drawText(frame, Qt::AlignCenter, cancel);
        },
        [this] { m_overlays.setShowNewRepo(false); });
    m_cancel->setAccessibleName(cancel);
    footer->addWidget(m_cancel);
    m_create = new PlainButton(
        [] {
            // Measured with the busy label whatever the button says, so its width stays put when
            // the label switches.
            return textButtonSize(QStringLiteral("Creating…"), TypeScale::body.font(QFont::Medium), 12, 12).toSize();
        },
        [this](QPainter& painter, const QRectF& frame) {
            QColor fill = Palette::lightFill;
            // The fading is only a look. A click still reaches create, which makes the check
            // itself.
            fill.setAlphaF(canCreate() ? 1 : 0.45);
            Surfaces::fill(painter, frame, 6, fill);
            painter.setFont(TypeScale::body.font(QFont::Medium));
            painter.setPen(Palette::ink);
            painter.drawText(frame, Qt::AlignCenter, createLabel());
        },
        [this] { create(); });
    m_create->setAccessibleName(createLabel());
    footer->addWidget(m_create);
    column->addLayout(footer);

    // The fill depends on the name being filled in, so typing must repaint the button.
    // qOverload<>() picks the update() without arguments from its overloads.
    connect(m_name, &QLineEdit::textChanged, m_create, qOverload<>(&QWidget::update));
    // The button is the context object, so the connection ends when it is destroyed, even though
    // the overlays live on.
    connect(&m_overlays, &Overlays::busyChanged, m_create, [this] {
        m_create->setAccessibleName(createLabel());
        m_create->update();
    });
    Grain::follow(this);
    followTextSize(this);
    // Focus is set from the event loop, after the constructor has returned and the caller has had
    // a chance to show the panel. With the field as context, the call is dropped if the field is
    // gone by then.
    QTimer::singleShot(0, m_name, [name = m_name] { name->setFocus(); });
}

// Both chips are repainted, because a change of m_private alters the one left as well as the one
// chosen.
void NewRepoPanel::setPrivate(bool value)
{
    m_private = value;
    m_privateChoice->update();
    m_publicChoice->update();
}

QString NewRepoPanel::createLabel() const
{
    return m_overlays.busy() ? QStringLiteral("Creating…") : QStringLiteral("Create →");
}

// A name made only of blanks counts as empty, and nothing can be submitted while the overlays are
// busy.
bool NewRepoPanel::canCreate() const { return !trimBlanks(m_name->text()).isEmpty() && !m_overlays.busy(); }

// Reached from the button, the description field and Ctrl+Return, so the check sits here and not
// with the callers. A refused attempt puts the focus on the name.
void NewRepoPanel::create()
{
    if (!canCreate()) {
        m_name->setFocus();
        return;
    }
    // The overlays outlive the panel, which Esc may close meanwhile.
    Overlays* overlays = &m_overlays;
    // The lambda captures nothing and gets its values as parameters, because a coroutine's frame
    // keeps its parameters but not the captures of a temporary lambda. The texts and the
    // visibility are taken now, so later edits do not affect the request. The opener is passed by
    // reference and must outlive it.
    spawn(
        [](Opener& opener, Overlays* overlays, QString name, QString description, bool isPrivate) -> QCoro::Task<> {
            // The panel closes only on success; otherwise it stays open with what was typed.
            if (co_await opener.createRepo(name, description, isPrivate))
                overlays->setShowNewRepo(false);
        }(m_opener, overlays, trimBlanks(m_name->text()), m_description->text(), m_private),
        this, QStringLiteral("creating a repository"));
}

// Sees the keys that the focused child did not consume. Return without Ctrl is not handled here
// and goes on to the base class.
void NewRepoPanel::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::ControlModifier)
        create();
    else if (event->key() == Qt::Key_Escape)
        m_overlays.setShowNewRepo(false);
    else
        QWidget::keyPressEvent(event);
}

void NewRepoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Grain::paintPanel(painter, rect());
}
