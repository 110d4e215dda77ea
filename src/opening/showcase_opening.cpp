/*
 * Turns one environment variable into the screen a showcase run starts on. openShowcase gets the
 * value from showcaseOpen, stops if there is none, asks for the window size and hands the text to
 * openShowcaseScreen, which splits it into a word and an argument and drives the navigation, the
 * missions and the opener.
 */
#include "opening/showcase_opening.h"

#include "agents/mission.h"
#include "core/spawn.h"
#include "missions/mission_list.h"
#include "model/navigation.h"
#include "opening/opener.h"
#include "model/repositories.h"

#include <QUuid>

std::optional<QString> showcaseOpen(bool showcase)
{
    // The static is filled by the first call, so that call's `showcase` decides for the whole
    // process; a later call with another value gets the same answer.
    static const std::optional<QString> value = [showcase]() -> std::optional<QString> {
        if (!showcase || !qEnvironmentVariableIsSet("QUILLMORE_SHOWCASE_OPEN"))
            return std::nullopt;
        // A variable set to nothing still yields a value: the window is asked for, but no screen
        // is chosen.
        return qEnvironmentVariable("QUILLMORE_SHOWCASE_OPEN");
    }();
    return value;
}

void openShowcaseScreen(
    const QString& value, Navigation& navigation, Repositories& repositories, MissionList& missions, Opener& opener)
{
    // Only the first colon splits: "pulls:12" gives "pulls" and "12", "a:b:c" gives "a" and "b:c".
    // Empty pieces are dropped, so "missions:" equals "missions".
    const int colon = value.indexOf(QLatin1Char(':'));
    QStringList pieces{colon < 0 ? value : value.left(colon)};
    if (colon >= 0)
        pieces.append(value.mid(colon + 1));
    pieces.removeAll(QString());
    if (pieces.isEmpty())
        return;
    const QString word = pieces.first();
    const std::optional<QString> argument = pieces.size() > 1 ? std::optional(pieces[1]) : std::nullopt;
    // The screen comes out from under a welcome that a first run still shows.
    const auto show = [&navigation](AppSection section) {
        navigation.setSection(section);
        navigation.setShowWelcome(false);
    };

    if (word == QLatin1String("pulls")) {
        bool isNumber = false;
        // A missing argument, "12x" or a number too big for int leaves `isNumber` false, and the
        // return comes before anything changes.
        const int number = argument ? argument->toInt(&isNumber, 10) : 0;
        if (!isNumber)
            return;
        show(AppSection::inbox);
        navigation.setListTab(ListTab::pulls);
        // Changes a copy of the map, so the other tabs keep their selections.
        QMap<ListTab, int> selection = navigation.selection();
        selection.insert(ListTab::pulls, number);
        navigation.setSelection(selection);
    } else if (word == QLatin1String("changes")) {
        show(AppSection::changes);
    } else if (word == QLatin1String("code")) {
        show(AppSection::code);
    } else if (word == QLatin1String("missions")) {
        // An empty start matches the first mission, since every string starts with it. Otherwise
        // the first id with that prefix wins, compared in lower case and without braces.
        const QString start = argument.value_or(QString()).toLower();
        for (Mission* mission : missions.missions()) {
            if (!mission->id().toString(QUuid::WithoutBraces).toLower().startsWith(start))
                continue;
            const std::optional<GHRepo> current = repositories.currentRepo();
            const QString fullName = mission->repo().fullName;
            if (!current || current->fullName != fullName)
                spawn(opener.openRepo(fullName), &opener, QStringLiteral("opening a showcase mission's repository"));
            missions.setSelectedMission(mission->id());
            break;
        }
        // Reached whether or not a mission matched.
        show(AppSection::missions);
    }
}

void openShowcase(
    bool showcase, Navigation& navigation, Repositories& repositories, MissionList& missions, Opener& opener)
{
    const std::optional<QString> value = showcaseOpen(showcase);
    if (!value)
        return;
    navigation.askForShowcaseWindow();
    openShowcaseScreen(*value, navigation, repositories, missions, opener);
}
