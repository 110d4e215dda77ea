#include "agents/mission.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

bool Mission::writeUserMessage(const QString& text)
{
    if (!input)
        return false;
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("message"),
         QJsonObject{
             {QStringLiteral("role"), QStringLiteral("user")},
             {QStringLiteral("content"),
              QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}},
         }},
    };
    // Compact JSON escapes every line feed inside the text, so the message is one line.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    if (input->state() != QProcess::Running || input->write(bytes) != bytes.size()) {
        closeInput();
        return false;
    }
    ++sent;
    return true;
}

void Mission::closeInput()
{
    const QPointer<QProcess> handle = std::exchange(input, nullptr);
    if (handle)
        handle->closeWriteChannel();
}
