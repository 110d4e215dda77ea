/*
 * Shows a frame worked out from the clock and not from a counter, so a label that starts late or
 * misses ticks still shows the right one.
 */
#include "ui/kit/spinner.h"

#include "ui/kit/fonts.h"
#include "ui/kit/ticker.h"

#include <cmath>

Spinner::Spinner(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    new Ticker(this, 80, [this](const QDateTime& now) { setText(frame(now)); });
}

QString Spinner::frame(const QDateTime& at)
{
    static const QString frames = QStringLiteral("⠋⠙⠹⠸⠼⠴⠦⠧⠇⠏");
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double seconds = double(reference.msecsTo(at)) / 1000;
    const auto step = qint64(std::floor(seconds / 0.08));
    // The second modulo keeps the index in range for times before 2001: step -3 leaves -3, which
    // becomes 7.
    return frames.at(((step % 10) + 10) % 10);
}

Spinner* tintedSpinner(double size, const QColor& colour, QWidget* parent)
{
    auto* spinner = new Spinner(parent);
    spinner->setFont(monoFont(size));
    QPalette colours = spinner->palette();
    colours.setColor(QPalette::WindowText, colour);
    spinner->setPalette(colours);
    return spinner;
}
