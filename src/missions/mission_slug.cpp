#include "missions/mission_slug.h"

#include <QChar>
#include <QStringList>
#include <QUuid>

namespace {

constexpr qsizetype slugWords = 4;

// The lower-cased prompt's runs of letters and numbers (Unicode categories,
// code point by code point, so letters outside the basic plane count too).
QStringList words(const QString& prompt)
{
    QStringList found;
    QString word;
    for (const char32_t c : prompt.toLower().toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            word += QString::fromUcs4(&c, 1);
        } else if (!word.isEmpty()) {
            found.append(word);
            word.clear();
            if (found.size() == slugWords)
                return found;
        }
    }
    if (!word.isEmpty())
        found.append(word);
    return found;
}

}

MissionName missionName(const QString& prompt, const QString& digits)
{
    QString slug = words(prompt).join(QLatin1Char('-'));
    if (slug.isEmpty())
        slug = QStringLiteral("mission-") + digits;
    return {slug, QStringLiteral("mission/") + slug + QLatin1Char('-') + digits};
}

MissionName missionName(const QString& prompt)
{
    const QString digits = QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toLower();
    return missionName(prompt, digits);
}
