/*
 * Passes the whole input to a single node process and turns its JSON answer into one string per
 * element. Each early return goes through failAll, so the result has as many entries as the input
 * whichever way the check ends.
 */
#include "node_check.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

QStringList nodeCheck(const QString& script, const QString& packageFile, const QJsonArray& input)
{
    const QString testsFolder = QStringLiteral(QT_TESTCASE_SOURCEDIR);
    // Three inputs give three copies of the message; an empty input gives an empty list.
    const auto failAll = [&](const QString& why) { return QStringList(input.size(), why); };
    if (!QFileInfo::exists(testsFolder + QStringLiteral("/node_modules/") + packageFile))
        return failAll(packageFile + QStringLiteral(" isn't installed: run npm ci --prefix tests."));
    QProcess node;
    node.setWorkingDirectory(testsFolder);
    node.start(QStringLiteral("node"), {testsFolder + QStringLiteral("/support/") + script});
    if (!node.waitForStarted())
        return failAll(QStringLiteral("node didn't start: ") + node.errorString());
    node.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    // Signals the end of input, without which a script reading to the end would wait until the
    // timeout.
    node.closeWriteChannel();
    // Two minutes for the whole batch; a crash is reported the same way as a timeout.
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit)
        return failAll(script + QStringLiteral(" didn't finish."));
    if (node.exitCode() != 0)
        return failAll(script + QStringLiteral(" failed: ") + QString::fromUtf8(node.readAllStandardError()).trimmed());
    // Output that isn't a JSON array parses to an empty one, which the size check below catches
    // for any non-empty input.
    const QJsonArray results = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    if (results.size() != input.size())
        return failAll(
            QStringLiteral("%1 answered for %2 of %3 requests.").arg(script).arg(results.size()).arg(input.size()));
    QStringList errors;
    for (const QJsonValue& result : results) {
        // ["a","b"] becomes "a\nb", and [] becomes the empty string that means no errors.
        QStringList lines;
        for (const QJsonValue& line : result.toArray())
            lines.append(line.toString());
        errors.append(lines.join(u'\n'));
    }
    return errors;
}
