/*
 * Loads the stored level, saves it on assignment and turns nominal font sizes into drawn ones.
 */
#include "ui/kit/text_size.h"

#include "platform/defaults.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

const QString textSizeKey = QStringLiteral("textSize");

int storedLevel(const Defaults& defaults)
{
    const QJsonValue stored = defaults.value(textSizeKey);
    double level = TextSize::defaultIndex;
    if (stored.isBool())
        level = stored.toBool() ? 1 : 0;
    else if (stored.isDouble() && std::isfinite(stored.toDouble())
        && stored.toDouble() == std::trunc(stored.toDouble()))
        level = stored.toDouble();
    // Clamped while still a double, because converting one beyond int's range is undefined: 7
    // gives 3, while 2.5 was passed over above and leaves 1.
    return int(std::clamp(level, 0.0, double(TextSize::levels.size() - 1)));
}

}

TextSize::TextSize(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_index(storedLevel(defaults))
{
}

TextSize& TextSize::shared()
{
    static TextSize* instance = new TextSize(Defaults::shared());
    return *instance;
}

void TextSize::setIndex(int level)
{
    const bool changed = level != m_index;
    m_index = level;
    m_defaults.set(textSizeKey, level);
    if (changed)
        Q_EMIT indexChanged(level);
}

double scaleFontSize(double size, int level)
{
    const double scaled = size * TextSize::levels[std::size_t(level)].scale;
    // At scale 0.86, size 12 scales to 10.32 and is raised to 10.5; size 9 stays 9, its own floor.
    // Size 14 at 0.93 gives 13.02, rounded to 13.
    const double floor = std::min(10.5, size);
    const double value = scaled <= floor ? floor : scaled;
    return std::round(2 * value) / 2;
}

double scaleFontSize(double size) { return scaleFontSize(size, TextSize::shared().index()); }
