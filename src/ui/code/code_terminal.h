#pragma once

#include "code/code_services.h"
#include "github/gh_repo.h"

#include <QWidget>

// Stub: The Terminal tab: the repository's questions, the agent's steps and answers, typed commands and their output,
// and the ask box.
class CodeTerminal final : public QWidget {
    Q_OBJECT
public:
    explicit CodeTerminal(const GHRepo& repo, const CodeServices& services, QWidget* parent = nullptr);
};
