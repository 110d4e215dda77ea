#include "ui/code/code_steps.h"

CodeSteps::CodeSteps(
    Mission& mission, QList<MissionLine> lines, bool last, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(mission);
    Q_UNUSED(lines);
    Q_UNUSED(last);
    Q_UNUSED(services);
}

void CodeSteps::setLines(QList<MissionLine> lines, bool last)
{
    Q_UNUSED(lines);
    Q_UNUSED(last);
}
