#include "agents/mission_line.h"

#include <array>

namespace {

constexpr std::array words{"info", "step", "agent", "success", "error", "prompt", "output", "outputError"};

}

QString MissionLine::word(Kind kind) { return QLatin1String(words[static_cast<size_t>(kind)]); }

MissionLine::Kind MissionLine::kindFromWord(const QString& word)
{
    for (size_t i = 0; i < words.size(); ++i) {
        if (word == QLatin1String(words[i]))
            return static_cast<Kind>(i);
    }
    return Kind::info;
}
