#include "graphql_schema.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringLiteral>

namespace {

const QString testsFolder = QStringLiteral(QT_TESTCASE_SOURCEDIR);

}

QString graphQLSchemaErrors(const QString& document)
{
    if (!QFileInfo::exists(testsFolder + QStringLiteral("/node_modules/@octokit/graphql-schema/schema.json")))
        return QStringLiteral("The GraphQL schema isn't installed: run npm ci --prefix tests.");
    QProcess node;
    node.setWorkingDirectory(testsFolder);
    node.start(QStringLiteral("node"), {testsFolder + QStringLiteral("/support/graphql_schema_check.mjs")});
    if (!node.waitForStarted())
        return QStringLiteral("node didn't start: ") + node.errorString();
    node.write(document.toUtf8());
    node.closeWriteChannel();
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("The schema check didn't finish.");
    const QString errors = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
    if (node.exitCode() != 0)
        return QStringLiteral("The schema check failed: ") + QString::fromUtf8(node.readAllStandardError()).trimmed();
    return errors;
}
