/*
 * Two buttons share one mode flag, which their paint callbacks read afresh at each repaint to tell
 * which of them is selected. A press sets the flag and then emits chosen(), while setShell()
 * changes it silently, so an owner can mirror its own mode here without an echo. The ask segment's
 * tip starts out with no agent named and is reworded through setAgent().
 */
#include "ui/ask/ask_mode_switch.h"

#include "ui/ask/code_ask_input.h"
#include "ui/kit/palette.h"
#include "ui/kit/plain_button.h"
#include "ui/kit/spacing.h"
#include "ui/kit/surfaces.h"
#include "ui/kit/tip_hover.h"
#include "ui/kit/type_scale.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int segmentSize = 24;

}

AskModeSwitch::AskModeSwitch(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("askModeSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Spacing::hair, Spacing::hair, Spacing::hair, Spacing::hair);
    row->setSpacing(Spacing::hair);
    m_ask = makeSegment(false, QStringLiteral("›"));
    m_run = makeSegment(true, QStringLiteral("$"));
    row->addWidget(m_ask);
    row->addWidget(m_run);
    m_ask->setAccessibleName(QStringLiteral("ask"));
    m_run->setAccessibleName(QStringLiteral("shell"));
    m_askTip = attachTip(m_ask, CodeAskInput::askTip(std::nullopt));
    attachTip(m_run, QStringLiteral("Run a command"));
}

PlainButton* AskModeSwitch::makeSegment(bool shell, const QString& glyph)
{
    auto* segment = new PlainButton([] { return QSize(segmentSize, segmentSize); },
        [this, shell, glyph](QPainter& painter, const QRectF& area) {
            const bool selected = m_shell == shell;
            if (selected)
                Surfaces::fill(painter, area, 6, Palette::white(0.08));
            painter.setFont(TypeScale::primary.font());
            // An unselected segment is faint in either mode; a selected "$" takes the plain text
            // colour and a selected "›" the good one.
            painter.setPen(!selected ? Palette::faint : shell ? Palette::text : Palette::good);
            painter.drawText(area, Qt::AlignCenter, glyph);
        },
        [this, shell] {
            // The flag is set before the signal goes out, so a slot that reads shell() sees the
            // new mode. A press on the segment already selected still emits, which lets CodeAskBox
            // put the focus back in its field.
            setShell(shell);
            Q_EMIT chosen(shell);
        },
        this);
    segment->setObjectName(shell ? QStringLiteral("askModeRun") : QStringLiteral("askModeAsk"));
    return segment;
}

void AskModeSwitch::setShell(bool shell)
{
    if (shell == m_shell)
        return;
    m_shell = shell;
    update();
    m_ask->update();
    m_run->update();
}

void AskModeSwitch::setAgent(const std::optional<QString>& agentId)
{
    m_askTip->setText(CodeAskInput::askTip(agentId));
}

void AskModeSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Surfaces::fill(painter, rect(), 8, Palette::white(0.04));
}
