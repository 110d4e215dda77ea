/*
 * Turns the kind of a log line into its stored word and back through one table.
 */
#include "agents/mission_line.h"

#include <array>

namespace {

// Must keep the order of `MissionLine::Kind`, whose number is the index: `error` is 4 and finds
// "error".
constexpr std::array missionLineWords{"info", "step", "agent", "success", "error", "prompt", "output", "outputError"};

}

QString MissionLine::word(Kind kind) { return QLatin1String(missionLineWords[static_cast<size_t>(kind)]); }

MissionLine::Kind MissionLine::kindFromWord(const QString& word)
{
    for (size_t i = 0; i < missionLineWords.size(); ++i) {
        if (word == QLatin1String(missionLineWords[i]))
            return static_cast<Kind>(i);
    }
    return Kind::info;
}
