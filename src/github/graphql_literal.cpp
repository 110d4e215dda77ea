/*
 * Writes the text as a one-element JSON array and cuts off the brackets.
 */
#include "github/graphql_literal.h"

#include <QJsonArray>
#include <QJsonDocument>

QString graphQLLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
