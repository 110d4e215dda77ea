/*
 * Shows one running or finished command as a card with a header line and an output column. The
 * run's changed signal leads to refresh(), which reads the run afresh and sets the widgets from
 * it; a ticker moves the elapsed time on through showTime(). Folding goes through setExpanded() to
 * the same refresh(), which hands the state to the output. The run is not owned: it is held in a
 * QPointer, and once it is deleted the card keeps what it last showed.
 */
#include "ui/timeline/shell_block.h"

#include "process/shell_run.h"
#include "ui/kit/fonts.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/palette.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/kit/styled_button.h"
#include "ui/kit/text_size.h"
#include "ui/kit/ticker.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"
#include "ui/timeline/shell_block_look.h"
#include "ui/timeline/shell_block_output.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int shellBlockInset = Spacing::loose;
constexpr double shellBlockHeaderSize = TypeScale::detail.size;

}

// run must not be null: its command is read before the body starts. The child widgets are made
// without a parent and get the card as theirs through the layouts.
ShellBlock::ShellBlock(ShellRun* run, QWidget* parent)
    : QWidget(parent)
    , m_run(run)
    , m_command(new KitLabel(
          run->command(), {.size = shellBlockHeaderSize, .colour = Palette::text, .elide = Qt::ElideRight}))
    , m_spinner(new Spinner)
    , m_status(new KitLabel(QString(), {.size = shellBlockHeaderSize, .colour = Palette::dim}))
    , m_time(new KitLabel(QString(), {.size = shellBlockHeaderSize, .colour = Palette::faint}))
    , m_stop(new StyledButton(QStringLiteral("stop"), MiniButtonStyle{}))
    , m_fold(new StyledButton(QStringLiteral("expand \u2197"), MiniButtonStyle{}))
    , m_output(new ShellBlockOutput(run))
{
    setObjectName(QStringLiteral("shell-block"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(shellBlockInset, shellBlockInset, shellBlockInset, shellBlockInset);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(Spacing::roomy);
    auto* dollar = new KitLabel(QStringLiteral("$"), {.size = shellBlockHeaderSize, .colour = Palette::faint});
    dollar->setFixedWidth(12);
    dollar->setAlignment(Qt::AlignCenter);
    header->addWidget(dollar);
    // An ignored width hint lets a long command be elided instead of widening the card; the tip
    // holds it whole.
    m_command->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_command->setMinimumWidth(0);
    new TipHover(m_command, run->command(), std::nullopt, false);
    header->addWidget(m_command, 1);
    header->addSpacing(8 - header->spacing());
    m_spinner->setFont(monoFont(shellBlockHeaderSize));
    QPalette colours = m_spinner->palette();
    colours.setColor(QPalette::WindowText, Palette::dim);
    m_spinner->setPalette(colours);
    for (QWidget* fixed : std::initializer_list<QWidget*>{m_spinner, m_status, m_time, m_stop, m_fold}) {
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        header->addWidget(fixed, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);
    m_output->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_output);
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (m_run)
            m_run->stop();
    });
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(run, &ShellRun::changed, this, &ShellBlock::refresh);
    new Ticker(this, 1000, [this](const QDateTime& now) { showTime(now); });
    // The header and the output take other heights.
    connect(&TextSize::shared(), &TextSize::indexChanged, this, &ShellBlock::heightChanged);
    // Comes last: setVisible(true) on a widget that is not yet in the card's layout would open it
    // as a window of its own.
    refresh();
}

void ShellBlock::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    refresh();
}

void ShellBlock::refresh()
{
    if (!m_run)
        return;
    // Taken before anything changes, to compare with the hint at the end: heightChanged goes out
    // on a real difference, not for each line that a full folded card takes in.
    const int was = sizeHint().height();
    const ShellBlockLook::Status status = ShellBlockLook::status(m_run->exit(), m_run->stopped());
    m_spinner->setVisible(status.running);
    m_status->setVisible(!status.running);
    m_status->setText(status.text);
    m_status->setColour(status.colour);
    m_stop->setVisible(!m_run->exit());
    m_fold->setVisible(ShellBlockLook::foldable(m_run->output().size()));
    m_fold->setText(m_expanded ? QStringLiteral("less") : QStringLiteral("expand \u2197"));
    // The output's setExpanded() does nothing when the state is the same, so sync() is still
    // needed for new lines.
    m_output->setExpanded(m_expanded);
    m_output->sync();
    m_output->setVisible(!m_run->output().isEmpty());
    if (m_run->endedAt())
        showTime(*m_run->endedAt());
    if (sizeHint().height() != was) {
        updateGeometry();
        Q_EMIT heightChanged();
    }
}

QStringList ShellBlock::shownLines() const { return m_output->shownLines(); }

void ShellBlock::showTime(const QDateTime& now)
{
    if (!m_run)
        return;
    // Once the run has ended, its end wins over now, so later ticks leave the time standing.
    m_time->setText(ShellBlockLook::elapsed(m_run->at(), m_run->endedAt().value_or(now)));
}

void ShellBlock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white(0.04));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
