/*
 * Tells whether a refusal under a rule is the first for a page, and counts the repeats left
 * untold. pageGoesOn hands those counts back and zeroes them; pageEnds also forgets the page, so
 * its rules are told anew.
 */
#include "RefusalLog.h"

#include <QUrl>

#include <utility>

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
    // Rules are keyed by pointer, so the same text at two addresses counts as two rules.
    QHash<const char *, qsizetype> &rules = m_told[page];
    const auto told = rules.find(rule);
    if (told == rules.end()) {
        rules.insert(rule, 0);
        return true;
    }
    ++*told;
    return false;
}

qsizetype RefusalLog::pageGoesOn(const QString &page)
{
    qsizetype untold = 0;
    const auto rules = m_told.find(page);
    if (rules == m_told.end())
        return untold;
    for (qsizetype &repeats : *rules)
        untold += std::exchange(repeats, 0);
    return untold;
}

qsizetype RefusalLog::pageEnds(const QString &page)
{
    const qsizetype untold = pageGoesOn(page);
    m_told.remove(page);
    return untold;
}
