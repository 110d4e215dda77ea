#pragma once

#include "workingcopy/git_status.h"

#include <QWidget>

#include <optional>

class ChangesAnswer;
class ChangesSplit;
class ChangesScreenState;
class CodeAskBox;
struct ChangesServices;

// What sits under each pane of the Changes screen: the card of the latest
// question or command above the ask box, whose chips follow the tab, the
// review's state and the offered change. A new question fades the card in.
// GUI thread; the split, the screen's state and the services outlive it.
class ChangesFooter final : public QWidget {
    Q_OBJECT
public:
    // `offered`: the change the chips act on (the file pane's); none elsewhere.
    ChangesFooter(ChangesSplit& split, const ChangesServices& services, std::optional<GitChange> offered,
        QWidget* parent = nullptr);

    ChangesAnswer* answer() const { return m_answer; }
    CodeAskBox* askBox() const { return m_box; }

private:
    void showSuggestions();
    void followReview();

    ChangesSplit& m_split;
    ChangesScreenState& m_screen;
    std::optional<GitChange> m_offered;
    ChangesAnswer* m_answer;
    CodeAskBox* m_box;
    qsizetype m_asks;
};
