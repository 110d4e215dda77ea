/*
 * Condenses a mission's log into steps with their results in a single pass. Each output line is
 * matched to the latest step before it, so the result depends on the order of the lines. The small
 * helpers word a step, recognise a refused command and label the folded steps.
 */
#include "agenthelp/code_step.h"

#include "pulls/timeline/agent_texts.h"

namespace {

// Whether a step line only says the agent came on: "Claude Code started ·
// model opus", "Codex is planning".
bool announcesAgent(const QString& text)
{
    // Cuts off the model name so that the endings can be compared; text without that separator
    // stays whole.
    const QString head = text.section(QStringLiteral(" \u00b7 model "), 0, 0);
    return head.endsWith(QStringLiteral(" started")) || head.endsWith(QStringLiteral(" is planning"));
}

}

QList<CodeStep> codeSteps(const QList<MissionLine>& lines)
{
    using Kind = MissionLine::Kind;
    QList<CodeStep> steps;
    for (const MissionLine& line : lines) {
        switch (line.kind) {
        case Kind::step:
            if (announcesAgent(line.text) || line.text.startsWith(QStringLiteral("working copy ready")))
                break;
            // The sentence made from the raw text is only the fallback for a line that brings no
            // plain wording.
            steps.append({line.id, line.plain.value_or(stepSentence(line.text)), std::nullopt, false});
            break;
        case Kind::error:
            steps.append({line.id, line.text, std::nullopt, true});
            break;
        case Kind::output:
        case Kind::outputError:
            // Output before the first step has nowhere to go and is dropped, as are further
            // outputs once a step has its result.
            if (!steps.isEmpty() && !steps.last().result) {
                steps.last().result = line.text;
                steps.last().failed = line.kind == Kind::outputError;
            }
            break;
        // These lines add no step and don't close the one before: output after an agent line still
        // goes to the last step.
        case Kind::info:
        case Kind::agent:
        case Kind::success:
        case Kind::prompt:
            break;
        }
    }
    return steps;
}

QString stepSentence(const QString& raw)
{
    // Splits at the first blank only, so "bash npm test" becomes the tool "bash" and the argument
    // "npm test".
    const qsizetype blank = raw.indexOf(u' ');
    const QString tool = blank < 0 ? raw : raw.left(blank);
    const QString argument = blank < 0 ? QString() : raw.mid(blank + 1);
    if (tool == QStringLiteral("bash"))
        return QStringLiteral("Ran ") + argument;
    QString named = tool;
    // Empty text, or text that starts with a blank, gives an empty tool name, which has no first
    // letter to change.
    if (!named.isEmpty())
        named[0] = named.at(0).toUpper();
    return named + u' ' + splitFileCounts(argument).text;
}

bool needsApproval(const std::optional<QString>& result)
{
    // A step without a result yet needs no approval.
    return result && result->contains(QStringLiteral("requires approval"));
}

QString earlierStepsLabel(qsizetype hidden)
{
    return QString::number(hidden) + QStringLiteral(" earlier step") + (hidden == 1 ? QString() : QStringLiteral("s"));
}
