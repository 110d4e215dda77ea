/*
 * Keeps the model chosen for each repository and agent in Defaults, turns it into command-line
 * arguments and makes model ids readable. setMissionModel() stores a choice and also feeds the
 * agent's list of recent models; modelArgs() adds the flag only where the agent's usable arguments
 * do not already name a model.
 */
#include "agents/model_names.h"

#include "agents/agent_args.h"
#include "platform/defaults.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

constexpr qsizetype recentLimit = 6;

const QStringList& aliases()
{
    static const QStringList names = {
        QStringLiteral("fable"), QStringLiteral("opus"), QStringLiteral("sonnet"), QStringLiteral("haiku")};
    return names;
}

QString capitalised(const QString& word) { return word.left(1).toUpper() + word.mid(1); }

QString modelKey(const QString& repoFullName, const QString& agentId)
{
    // The repository name is lower-cased, so Owner/Repo and owner/repo share one setting; the
    // agent id is used as it stands.
    return QStringLiteral("missionModel.") + repoFullName.toLower() + QLatin1Char('.') + agentId;
}

QString recentKey(const QString& agentId) { return QStringLiteral("missionModelsRecent.") + agentId; }

QString planFirstKey(const QString& repoFullName)
{
    return QStringLiteral("missionPlanFirst.") + repoFullName.toLower();
}

} // namespace

std::optional<QString> modelFlagInArgs(const Agent& agent, const QStringList& words)
{
    if (agent.modelFlags.isEmpty())
        return std::nullopt;
    std::optional<QString> chosen;
    // Accepts "flag=value" and "flag value", and the last one wins: with --model as a flag, the
    // words --model a --model=b give b. A flag at the very end has no value and is ignored.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (equals >= 0 && agent.modelFlags.contains(word.left(equals))) {
            chosen = word.mid(equals + 1);
        } else if (agent.modelFlags.contains(word) && i + 1 < words.size()) {
            chosen = words.at(i + 1);
            // Steps over the value, so that it is not itself read as a flag.
            ++i;
        }
    }
    return chosen;
}

QStringList modelArgs(const Agent& agent, const std::optional<QString>& model)
{
    if (!model || model->isEmpty() || agent.modelFlags.isEmpty())
        return {};
    if (modelFlagInArgs(agent, usableAgentArgs(agent.id)))
        return {};
    return {agent.modelFlags.first(), *model};
}

QString modelDisplayName(const QString& modelId)
{
    // Reads claude-opus-4-1[1m] as "Opus 4.1 (1M)". The minor version has at most two digits, so
    // an eight-digit suffix is never taken for one and is dropped from the name.
    static const QRegularExpression pattern(
        QStringLiteral("^claude-(fable|opus|sonnet|haiku)-([0-9]+)(?:-([0-9]{1,2}))?(?:-[0-9]{8})?(\\[1m\\])?$"));
    const QString lower = modelId.toLower();
    if (aliases().contains(lower))
        return capitalised(lower);
    const QRegularExpressionMatch match = pattern.match(lower);
    // An id of another form is shown unchanged, in its original case.
    if (!match.hasMatch())
        return modelId;
    QString name = capitalised(match.captured(1)) + QLatin1Char(' ') + match.captured(2);
    if (match.hasCaptured(3))
        name += QLatin1Char('.') + match.captured(3);
    if (match.hasCaptured(4))
        name += QStringLiteral(" (1M)");
    return name;
}

std::optional<QString> missionModel(const QString& repoFullName, const QString& agentId)
{
    const std::optional<QString> stored = Defaults::shared().string(modelKey(repoFullName, agentId));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

void setMissionModel(const std::optional<QString>& model, const QString& repoFullName, const QString& agentId)
{
    const QString trimmed = model.value_or(QString()).trimmed();
    // Nothing, an empty text and mere spaces all clear the choice; the recent list stays as it is.
    if (trimmed.isEmpty()) {
        Defaults::shared().remove(modelKey(repoFullName, agentId));
        return;
    }
    Defaults::shared().set(modelKey(repoFullName, agentId), trimmed);
    rememberRecentModel(trimmed, agentId);
}

QStringList recentModels(const QString& agentId)
{
    return Defaults::shared().stringList(recentKey(agentId)).value_or(QStringList());
}

void rememberRecentModel(const QString& model, const QString& agentId)
{
    if (agentId == QLatin1String("claude") && aliases().contains(model))
        return;
    // Newest first and without duplicates: choosing a when the list is b, a gives a, b.
    QStringList list{model};
    for (const QString& entry : recentModels(agentId)) {
        if (entry != model)
            list << entry;
    }
    // first() must not be asked for more entries than there are, hence the smaller of limit and
    // size.
    Defaults::shared().set(
        recentKey(agentId), QJsonArray::fromStringList(list.first(std::min(recentLimit, list.size()))));
}

bool planFirst(const QString& repoFullName) { return Defaults::shared().boolValue(planFirstKey(repoFullName)); }

void setPlanFirst(bool planFirst, const QString& repoFullName)
{
    Defaults::shared().set(planFirstKey(repoFullName), planFirst);
}
