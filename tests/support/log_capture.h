#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Catches every message logged while it lives, instead of printing it. One at
// a time; messages may come from any thread.
class LogCapture {
public:
    LogCapture()
    {
        QMutexLocker locker(&lock());
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&lock());
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The warnings of the category, in the order logged.
    QStringList warnings(const char* category) const
    {
        QMutexLocker locker(&lock());
        QStringList out;
        for (const Message& message : m_messages) {
            if (message.type == QtWarningMsg && message.category == QLatin1String(category))
                out.append(message.text);
        }
        return out;
    }
    // Every message of every category and type.
    QString everything() const
    {
        QMutexLocker locker(&lock());
        QStringList texts;
        for (const Message& message : m_messages)
            texts.append(message.text);
        return texts.join(u'\n');
    }

private:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    static QMutex& lock()
    {
        static QMutex mutex;
        return mutex;
    }
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QMutexLocker locker(&lock());
        if (current())
            current()->m_messages.append({type, QString::fromUtf8(context.category), text});
    }

    QtMessageHandler m_previous = nullptr;
    QList<Message> m_messages;
};
