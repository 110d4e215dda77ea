#pragma once

#include "workingcopy/git_status.h"

#include <QWidget>

#include <optional>

class ChangesAnswer;
class ChangesSplit;
class CodeAskBox;
class WorkingCopy;
struct ChangesServices;

// What sits under each pane of the Changes screen: the card of the latest
// question or command above the ask box, whose chips follow the tab, the
// review's state and the offered change. A new question fades the card in.
// GUI thread; the split, the copy and the services outlive it.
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
    WorkingCopy& m_copy;
    std::optional<GitChange> m_offered;
    ChangesAnswer* m_answer;
    CodeAskBox* m_box;
    qsizetype m_asks;
};
