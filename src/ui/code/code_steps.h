#pragma once

#include "agents/mission_line.h"
#include "code/code_services.h"

#include <QList>
#include <QWidget>

class Mission;

// Stub: what an agent does for one question of the Code view, each step a
// short sentence with its mark, older steps folded, the live step with its
// spinner; or, with "show commands" on, the commands themselves.
class CodeSteps final : public QWidget {
    Q_OBJECT
public:
    CodeSteps(
        Mission& mission, QList<MissionLine> lines, bool last, const CodeServices& services, QWidget* parent = nullptr);

    // The question's part of the log grew, or it stopped being the newest.
    void setLines(QList<MissionLine> lines, bool last);
};
