#pragma once

#include <QHash>
#include <QString>

class QUrl;

// Lets the viewer tell each refusal once per page and rule. A page that repeats a refused action,
// by a timer say, would otherwise write a line for every try. A page is named by its origin, which
// is all that a folder's handler knows of who asks; its refusals are told afresh once a new
// document of that origin is shown.
class RefusalLog final
{
public:
    // The viewer's own, shared by its pages and its folders' handler.
    static RefusalLog &viewer();
    // The name of the page whose document is at `address`, or that made a request from there.
    static QString pageOf(const QUrl &address);

    // Whether the refusal of `rule` to `page` is the first since the page began, and so is to be
    // told; a repeat is counted instead. Every refusal to a page without a name is told.
    bool first(const QString &page, const char *rule);
    // The page begins again with a new document: the number of repeats left untold.
    qsizetype pageBegins(const QString &page);

private:
    // Per page, the rules told and how often each was repeated since.
    QHash<QString, QHash<const char *, qsizetype>> m_told;
};
