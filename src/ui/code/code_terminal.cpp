#include "ui/code/code_terminal.h"

CodeTerminal::CodeTerminal(const GHRepo& repo, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(repo);
    Q_UNUSED(services);
}
