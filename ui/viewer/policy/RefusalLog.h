#pragma once

#include <QHash>
#include <QString>

class QUrl;

// Lets the viewer tell each refusal once per page and rule. A page that repeats a refused action,
// by a timer say, would otherwise write a line for every try. A page is named by its origin, which
// is all that a folder's handler knows of who asks.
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
    // A new document of the page's origin is shown: the number of repeats left untold, counted
    // afresh from here. What was told stays told: the last requests of the document before may still
    // come.
    qsizetype pageGoesOn(const QString &page);
    // The page is left for another, or closed: the number of repeats left untold. Its refusals are
    // told afresh should it come again.
    qsizetype pageEnds(const QString &page);

private:
    // Per page, the rules told and how often each was repeated since.
    QHash<QString, QHash<const char *, qsizetype>> m_told;
};
