#pragma once

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// Keeps the messages logged while it lives, and passes them on as before.
class MessageLog final
{
public:
    MessageLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList messages;

    bool contains(const QString &start) const
    {
        return std::any_of(messages.cbegin(), messages.cend(),
                           [&](const QString &message) { return message.startsWith(start); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_current->messages.append(message);
        if (s_current->m_previous)
            s_current->m_previous(type, context, message);
    }

    static inline MessageLog *s_current = nullptr;
    QtMessageHandler m_previous;
};
