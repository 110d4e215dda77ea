#pragma once

#include "agenthelp/code_ask.h"
#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QWidget>

// Stub: The answer to a question about lines, shown in the file under the last asked line.
class CodeAskCard final : public QWidget {
    Q_OBJECT
public:
    explicit CodeAskCard(
        const CodeAsk& ask, const GHRepo& repo, const CodeServices& services, QWidget* parent = nullptr);
};
