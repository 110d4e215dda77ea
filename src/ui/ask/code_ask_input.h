#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the ask box makes of its text: pure rules, apart from the widgets.
namespace CodeAskInput {

// A sent line: a question for the agent, or a command for the working copy.
struct Submission {
    enum class Kind { ask, run };
    Kind kind = Kind::ask;
    QString text;
    friend bool operator==(const Submission&, const Submission&) = default;
};

// The line `text` sends. Trimmed first; a blank text sends nothing. In
// command mode, or when it begins with "$ " (in either mode), it is a
// command: a leading "$" goes and blanks are trimmed again, and an empty
// command sends nothing. Otherwise it is the trimmed question.
std::optional<Submission> submission(const QString& text, bool commandMode);

// A long text (37 characters or more, or any line break) moves the mode
// switch and the send pill below the field.
bool isLong(const QString& text);

// The commands offered without a creator's list: the usual test command for
// the repository's language (as GitHub names it, any case), the last week's
// commits, and the open pull requests.
QStringList defaultCommands(const std::optional<QString>& language);

// The command mode's placeholder when the creator gives none.
QString defaultShellPrompt(const QString& repoName);

// A hover tip of the ask side: "Ask claude", or "Ask the agent" without one.
QString askTip(const std::optional<QString>& agentId);

}
