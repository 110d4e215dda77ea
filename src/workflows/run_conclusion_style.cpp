/*
 * Picks the mark and the words for a run, job or step; both functions let a status other than
 * "completed" win over the conclusion.
 */
#include "workflows/run_conclusion_style.h"

RunConclusionStyle runConclusionStyle(const std::optional<QString>& status, const std::optional<QString>& conclusion)
{
    if (status && *status != QLatin1String("completed"))
        return {QStringLiteral("●"), RunColour::amber};
    // An empty optional equals no word, so a missing conclusion fails this and the later tests and
    // ends at the grey dash.
    if (conclusion == QLatin1String("success"))
        return {QStringLiteral("✓"), RunColour::runGreen};
    if (conclusion == QLatin1String("failure") || conclusion == QLatin1String("timed_out")
        || conclusion == QLatin1String("startup_failure"))
        return {QStringLiteral("✕"), RunColour::failureRed};
    if (conclusion == QLatin1String("cancelled"))
        return {QStringLiteral("⊘"), RunColour::dimGrey};
    return {QStringLiteral("–"), RunColour::dimGrey};
}

QString runStateWords(const std::optional<QString>& status, const std::optional<QString>& conclusion)
{
    const QString words = status && *status != QLatin1String("completed") ? *status : conclusion.value_or(QString());
    return QString(words).replace(u'_', u' ');
}
