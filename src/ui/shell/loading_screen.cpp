/*
 * Builds a card whose first two rows stay as they are and whose third is replaced whole on each
 * change of the session or the text size. rebuild chooses that row from the session's phase: a
 * spinner with the current step, or the failure panel, which is put together from commandsBox and
 * statusLine. These helpers read the failure from the session themselves, so they may run only
 * while one is set. The "copied" state is kept in the screen and not in the button, because the
 * button goes with its row.
 */
#include "ui/shell/loading_screen.h"

#include "core/date_labels.h"
#include "model/model_clock.h"
#include "model/session.h"
#include "model/showcase.h"
#include "model/start_failure.h"
#include "platform/bundle_info.h"
#include "platform/terminal_launcher.h"
#include "maker/app_version.h"
#include "ui/kit/bare_box.h"
#include "ui/kit/bind.h"
#include "ui/kit/grain.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/list_heading.h"
#include "ui/kit/overlay_layer.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/text_size.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/topo_map.h"
#include "ui/kit/type_scale.h"
#include "ui/kit/welcome_card.h"
#include "ui/shell/shell_text.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 copiedMs = 1600;
const QString cliSite = QStringLiteral("cli.github.com");

// The box of fix-it commands: a near-black rounded plate with grain.
class CommandsPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr double radius = 10;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip keeps the fill and the grain inside the rounded corners. It is dropped again
        // before the outline, whose stroke would otherwise lose whatever falls outside the path.
        painter.save();
        painter.setClipPath(Surfaces::rounded(rect(), radius));
        painter.fillRect(rect(), Palette::rgb(20, 20, 20));
        Grain::paint(painter, rect(), 0.08);
        painter.restore();
        Surfaces::outline(painter, rect(), radius, Palette::white(0.06));
    }
};

// A button of the failure panel: light and medium when primary, a faint
// plate otherwise.
PlainButton* actionButton(const QString& title, bool primary)
{
    auto* button = new PlainButton(0, 12, 28);
    button->add(ShellText::mono(
        title, TypeScale::body.size, primary ? Palette::ink : Palette::dim, primary ? QFont::Medium : QFont::Normal));
    button->setBackground([primary](QPainter& painter, const QRectF& rect, bool) {
        Surfaces::fill(painter, rect, 6, primary ? Palette::lightFill : Palette::white(0.04));
    });
    // The title is drawn by a child label and is not the button's own text, so assistive tools
    // need the name set here.
    button->setAccessibleName(title);
    return button;
}

// Puts the view, centred, under a margin of `top`. The holder becomes the view's parent but has
// none itself, so the caller has to place it in a layout.
QWidget* padded(QWidget* view, int top)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, top, 0, 0);
    layout->addWidget(view, 0, Qt::AlignHCenter);
    return holder;
}

}

LoadingScreen::LoadingScreen(Session& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The map fills the screen; the card, added later, lies on top of it.
    outer->addWidget(new TopoMap, 0, 0);
    auto* card = new WelcomeCard;
    outer->addWidget(card, 0, 0, Qt::AlignCenter);

    // Set before the session is bound below, since rebuild adds its row to this column without
    // checking the pointer.
    m_card = card->column();
    m_card->setSpacing(Spacing::roomy);
    // Ties the card's widget to the size its rows ask for, so it grows and shrinks as the third
    // row is swapped.
    m_card->setSizeConstraint(QLayout::SetFixedSize);

    auto* product = new KitLabel(QString::fromLatin1(bundle::name), ListHeading::style(Palette::faint));
    m_card->addWidget(
        ShellText::row(Spacing::base, {product, ShellText::mono(versionText(), TypeScale::detail.size, Palette::dim)}),
        0, Qt::AlignHCenter);
    m_card->addWidget(
        ShellText::row(0,
            {ShellText::mono(QStringLiteral("~"), TypeScale::large.size, Palette::bright),
                ShellText::mono(QStringLiteral(" $ gh auth status"), TypeScale::large.size, Palette::text)}),
        0, Qt::AlignHCenter);

    bind(this, &session, &Session::phaseChanged, [this] { rebuild(); });
    // The step, the retry time and the retrying flag are read only while a row is being built, so
    // a change to one of them shows only through a new row.
    connect(&session, &Session::bootStepChanged, this, &LoadingScreen::rebuild);
    connect(&session, &Session::retryAtChanged, this, &LoadingScreen::rebuild);
    connect(&session, &Session::retryingChanged, this, &LoadingScreen::rebuild);
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &LoadingScreen::rebuild);
}

QString LoadingScreen::bootText(int step)
{
    // Steps outside the range take the nearest text: -1 reads like 0, and 5 like 2.
    switch (std::clamp(step, 0, 2)) {
    case 0:
        return QStringLiteral("reading gh auth token");
    case 1:
        return QStringLiteral("signing in to github");
    default:
        return QStringLiteral("loading repositories");
    }
}

QString LoadingScreen::versionText() { return QStringLiteral("v") + appVersion(); }

QString LoadingScreen::countdownText(const QDateTime& retryAt, const QDateTime& now)
{
    // Rounds up, so 6200 ms left reads 7s and zero appears only once the time has come; a time
    // already past also gives 0. The limit is tested on the rounded value: 90000 ms still counts
    // down from 90s, while 90400 ms becomes 91 and shows the clock time.
    const qint64 seconds = std::max<qint64>(qint64(std::ceil(double(now.msecsTo(retryAt)) / 1000)), 0);
    if (seconds > 90)
        return QStringLiteral("retrying at ") + hourAndMinute(retryAt);
    return QStringLiteral("retrying in %1s").arg(seconds);
}

void LoadingScreen::rebuild()
{
    // The old row may hold the button being clicked: let it finish first.
    if (m_third) {
        // Clearing the parent takes the old row out of the card's layout right away. With
        // deleteLater alone it would still take up room beside the new row until the event loop
        // deletes it.
        m_third->hide();
        m_third->setParent(nullptr);
        m_third->deleteLater();
    }
    const Session::Phase& phase = m_session.phase();
    m_third = phase.failure ? failurePanel() : bootLine();
    m_card->addWidget(m_third, 0, Qt::AlignHCenter);
}

QWidget* LoadingScreen::bootLine() const
{
    auto* text = ShellText::mono(bootText(m_session.bootStep()), TypeScale::prompt.size, Palette::faint);
    text->setObjectName(QStringLiteral("bootText"));
    return padded(ShellText::row(Spacing::base, {ShellText::spinner(TypeScale::prompt.size, Palette::dim), text}), 4);
}

// Needs a failure in the session's phase, as it is dereferenced unchecked; rebuild calls this only
// when there is one. The handlers connected below do not hold on to the failure, because a later
// phase may replace it while the panel still exists.
QWidget* LoadingScreen::failurePanel()
{
    const StartFailure& failure = *m_session.phase().failure;
    auto* panel = new QWidget;
    auto* column = bareColumn(panel, 10);

    auto* headline = ShellText::mono(failure.title(), TypeScale::prompt.size, Palette::text);
    headline->setObjectName(QStringLiteral("headline"));
    column->addWidget(
        padded(ShellText::row(Spacing::base,
                   {ShellText::mono(QStringLiteral("✕"), TypeScale::prompt.size, Palette::danger), headline}),
            4));

    auto* hint = ShellText::mono(failure.shortHint(), TypeScale::body.size, Palette::faint);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    attachTip(hint, failure.hint());
    column->addWidget(hint, 0, Qt::AlignHCenter);

    if (!failure.commands().isEmpty())
        column->addWidget(padded(commandsBox(), 8));

    if (failure.kind == StartFailure::Kind::noCLI) {
        auto* link = new PlainButton(0);
        link->add(ShellText::mono(QStringLiteral("get gh from ") + cliSite, TypeScale::detail.size, Palette::dim));
        link->setCursor(Qt::PointingHandCursor);
        link->setObjectName(QStringLiteral("cliLink"));
        connect(link, &QAbstractButton::clicked, this, [] { openExternal(QStringLiteral("https://") + cliSite); });
        column->addWidget(
            ShellText::row(Spacing::snug,
                {ShellText::mono(QStringLiteral("no package?"), TypeScale::detail.size, Palette::faint), link}),
            0, Qt::AlignHCenter);
    }

    column->addWidget(padded(statusLine(), 8));

    // Read once for the whole panel. While a retry runs all the buttons are off, quit included;
    // when it ends, retryingChanged brings a new panel with them enabled.
    const bool retrying = m_session.retrying();
    QList<QWidget*> buttons;
    if (!failure.commands().isEmpty()) {
        auto* terminal = actionButton(QStringLiteral("open terminal"), false);
        terminal->setObjectName(QStringLiteral("openTerminal"));
        connect(terminal, &QAbstractButton::clicked, this, [] {
            // The terminal is given just the shell and a copy of this process's environment, not
            // the commands, which the user pastes or types.
            const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
            QMap<QString, QString> environment;
            for (const QString& key : system.keys())
                environment.insert(key, system.value(key));
            // The default covers a SHELL that is not set, and the check in the next statement one
            // that is set but empty; both end up with /bin/sh.
            const QString shell = environment.value(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
            TerminalLauncher::open({shell.isEmpty() ? QStringLiteral("/bin/sh") : shell}, environment);
        });
        buttons.append(terminal);
    }
    auto* retry = actionButton(failure.retryLabel(), true);
    retry->setObjectName(QStringLiteral("retry"));
    connect(retry, &QAbstractButton::clicked, &m_session, &Session::retryStartNow);
    buttons.append(retry);
    auto* quit = actionButton(QStringLiteral("quit"), false);
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAbstractButton::clicked, this, &LoadingScreen::quitRequested);
    buttons.append(quit);
    for (QWidget* button : buttons)
        button->setEnabled(!retrying);
    column->addWidget(padded(ShellText::row(Spacing::base, buttons), 10));
    return panel;
}

// The order of the cases matters: a running retry hides the rest, and a missing gh or a missing
// login shows what is being waited for even if a retry time is set. Other failures get the
// countdown, or an empty line without a retry time. Like failurePanel, it needs a failure to be
// set.
QWidget* LoadingScreen::statusLine() const
{
    const StartFailure& failure = *m_session.phase().failure;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("status"));
    // The fixed height holds the place even when the line is empty, so the buttons below do not
    // move between the states.
    line->setFixedHeight(18);
    auto* layout = bareRow(line, 8);
    layout->addStretch(1);
    const auto waiting = [layout](const QColor& spinner, const QString& text) {
        layout->addWidget(ShellText::spinner(TypeScale::body.size, spinner));
        layout->addWidget(ShellText::mono(text, TypeScale::body.size, Palette::faint));
    };
    if (m_session.retrying()) {
        waiting(Palette::dim, QStringLiteral("trying again…"));
    } else if (failure.kind == StartFailure::Kind::noCLI) {
        waiting(Palette::faint, QStringLiteral("waiting for gh"));
    } else if (failure.kind == StartFailure::Kind::signedOut) {
        waiting(Palette::faint, QStringLiteral("waiting for gh auth login"));
    } else if (const std::optional<QDateTime>& retryAt = m_session.retryAt()) {
        // The label starts empty and gets its text from the ticker's callback. The retry time is
        // copied into that callback, so it does not read the session later; a new time arrives
        // with a new label through rebuild.
        auto* countdown = ShellText::mono({}, TypeScale::body.size, Palette::faint);
        countdown->setObjectName(QStringLiteral("countdown"));
        new Ticker(countdown, 1000,
            [countdown, at = *retryAt](const QDateTime& now) { countdown->setText(countdownText(at, now)); });
        layout->addWidget(countdown);
    }
    layout->addStretch(1);
    return line;
}

QWidget* LoadingScreen::commandsBox()
{
    auto* plate = new CommandsPlate;
    plate->setFixedWidth(320);
    auto* layout = new QHBoxLayout(plate);
    layout->setContentsMargins(Spacing::ample, Spacing::loose, Spacing::ample, Spacing::loose);
    layout->setSpacing(Spacing::ample);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(Spacing::snug);
    for (const QString& command : m_session.phase().failure->commands()) {
        auto* text = ShellText::mono(command, TypeScale::primary.size, Palette::text);
        text->setObjectName(QStringLiteral("command"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The "$" is a label of its own, so selecting a command with the mouse does not take the
        // prompt along.
        lines->addWidget(ShellText::row(
            Spacing::base, {ShellText::mono(QStringLiteral("$"), TypeScale::primary.size, Palette::faint), text}));
    }
    layout->addLayout(lines);
    layout->addStretch(1);

    auto* copy = new PlainButton(0, 8, 22);
    copy->setObjectName(QStringLiteral("copy"));
    auto* label = ShellText::mono({}, TypeScale::secondary.size, Palette::dim);
    copy->add(label);
    copy->setBackground(
        [](QPainter& painter, const QRectF& rect, bool) { Surfaces::fill(painter, rect, 5, Palette::white(0.05)); });
    const auto show = [label](bool copied) {
        label->setText(copied ? QStringLiteral("copied") : QStringLiteral("copy"));
        label->setColour(copied ? Palette::good : Palette::dim);
    };
    // Starts from the stored state, so a box rebuilt while the mark is up still reads "copied".
    show(m_copied);
    // The label is the connection's context: once it is deleted with its row, the signal no longer
    // calls `show` with a dangling pointer.
    connect(this, &LoadingScreen::copiedChanged, label, show);
    connect(copy, &QAbstractButton::clicked, this, &LoadingScreen::copyCommands);
    layout->addWidget(copy, 0, Qt::AlignTop);
    return plate;
}

void LoadingScreen::copyCommands()
{
    const std::optional<StartFailure>& failure = m_session.phase().failure;
    if (!failure)
        return;
    // Joined into one line in which each command runs only if the one before it succeeded: the
    // commands a and b become "a && b".
    QGuiApplication::clipboard()->setText(failure->commands().join(QStringLiteral(" && ")));
    setCopied(true);
    OverlayLayer::clockFor(this).callAfter(copiedMs, this, [this] { setCopied(false); });
}

void LoadingScreen::setCopied(bool copied)
{
    // Signals real changes only, so copying again while the mark is up leaves the label alone.
    if (m_copied == copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged(copied);
}
