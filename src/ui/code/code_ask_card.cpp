#include "ui/code/code_ask_card.h"

CodeAskCard::CodeAskCard(const CodeAsk& ask, const GHRepo& repo, const CodeServices& services, QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(ask);
    Q_UNUSED(repo);
    Q_UNUSED(services);
}
