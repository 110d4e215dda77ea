/*
 * Writes the person's messages to a running agent as JSON, one message per line, and gives the
 * input up for the rest of the run once a write fails.
 */
#include "agents/mission.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

bool Mission::writeUserMessage(const QString& text)
{
    if (!m_run.input)
        return false;
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("message"),
            QJsonObject{
                {QStringLiteral("role"), QStringLiteral("user")},
                {QStringLiteral("content"),
                    QJsonArray{
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}},
            }},
    };
    // Compact JSON escapes every line feed inside the text, so the message is one line.
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    if (!m_run.input->isRunning() || !m_run.input->write(bytes)) {
        closeInput();
        return false;
    }
    // Counted only after the write was accepted; `handleOutputLine` passes this count to the
    // decoder.
    ++m_run.sent;
    return true;
}

void Mission::closeInput()
{
    // The member is emptied before the handle is closed, so a repeated call finds null and does
    // nothing.
    const QPointer<ChildProcess> handle = std::exchange(m_run.input, nullptr);
    if (handle)
        handle->closeInput();
}
