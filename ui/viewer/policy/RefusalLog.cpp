#include "RefusalLog.h"

#include <QUrl>

RefusalLog &RefusalLog::viewer()
{
    static RefusalLog log;
    return log;
}

QString RefusalLog::pageOf(const QUrl &address)
{
    // An origin as the engine gives a request's initiator, with or without its closing slash.
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

bool RefusalLog::first(const QString &page, const char *rule)
{
    // Nothing to tell repeats by.
    if (page.isEmpty())
        return true;
    QHash<const char *, qsizetype> &rules = m_told[page];
    const auto told = rules.find(rule);
    if (told == rules.end()) {
        rules.insert(rule, 0);
        return true;
    }
    ++*told;
    return false;
}

qsizetype RefusalLog::pageBegins(const QString &page)
{
    qsizetype untold = 0;
    for (const qsizetype repeats : m_told.take(page))
        untold += repeats;
    return untold;
}
