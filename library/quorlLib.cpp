#include "quorlLib.h"

#include "BuiltInCatalogues.h"
#include "LibraryFront.h"
#include "TextOrder.h"

#include <algorithm>

namespace {

QString fromTable(QStringView text)
{
    // The tables are static: no copy of the characters is needed.
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.utf16()), text.size());
}

} // namespace

QString quorlLib::fallbackAddress()
{
    static const QString address = BuiltInCatalogues::langDoc.toString() + QStringLiteral("/api/language/index.html");
    return address;
}

QString quorlLib::homeAddress()
{
    static const QString address = BuiltInCatalogues::langDoc.toString() + QStringLiteral("/index.html");
    return address;
}

quorlLib::quorlLib(LibraryFront &front)
    : m_front(front)
{
    PopulateMain();
    populateLinks();
    populateLinks2();
    populateLinks3();
    quorlMin = quorl;
    buildWordList();
    searchChar(wChars);
}

void quorlLib::copyNames(const Dictionary &source, qint64 n)
{
    const qsizetype count = source.count();
    for (qsizetype i = std::max<qint64>(count - n, 0); i < count; ++i)
        quorl.assign(source.key(i), source.key(i));
}

void quorlLib::addQuorl(qint64 n)
{
    copyNames(links, n);
}

void quorlLib::addQuorlEin(qint64 n)
{
    copyNames(linksEin, n);
}

void quorlLib::addQuorlMBS(qint64 n)
{
    copyNames(linksMBS, n);
}

void quorlLib::load(Dictionary &target, const CatalogueTable &catalogue)
{
    auto step = catalogue.copies.begin();
    for (qsizetype row = 0; row < qsizetype(catalogue.rows.size()); ++row) {
        target.assign(fromTable(catalogue.rows[row].name), fromTable(catalogue.rows[row].address));
        for (; step != catalogue.copies.end() && step->afterRows == row + 1; ++step)
            copyNames(target, step->count);
    }
}

void quorlLib::populateLinks()
{
    load(links, BuiltInCatalogues::languageReference1);
}

void quorlLib::populateLinks2()
{
    load(links, BuiltInCatalogues::languageReference2);
}

void quorlLib::populateLinks3()
{
    load(linksMisc, BuiltInCatalogues::guide);
}

void quorlLib::PopulateLinksMBS()
{
    load(linksMBS, BuiltInCatalogues::mbs);
}

void quorlLib::PopulateLinksEin()
{
    load(linksEin, BuiltInCatalogues::einhugur);
}

void quorlLib::PopulateMain()
{
    linksMisc = Dictionary();
    wLink = homeAddress();
}

void quorlLib::buildWordList()
{
    wordList.clear();
    quorl = quorlMin;
    if (searchMBS)
        PopulateLinksMBS();
    if (searchEin)
        PopulateLinksEin();
    wordList.reserve(quorl.count());
    for (const auto &entry : quorl)
        wordList.append(entry.key);
    TextOrder::sort(wordList);
}

void quorlLib::searchChar(const QString &text)
{
    QStringList found;
    if (!text.isEmpty()) {
        for (qsizetype i = firstOffered; i < wordList.size(); ++i) {
            if (TextOrder::startsWith(wordList[i], text))
                found.append(wordList[i]);
        }
    }
    m_front.showResults(found);
}

void quorlLib::wordLook(const QString &name)
{
    const QString notFound = fallbackAddress();
    const auto missing = [&] { return TextOrder::equal(wLink, notFound); };
    wLink = links.lookup(name, notFound);
    if (missing())
        wLink = linksMisc.lookup(name, notFound);
    if (missing() && searchMBS)
        wLink = linksMBS.lookup(name, notFound);
    if (missing() && searchEin)
        wLink = linksEin.lookup(name, notFound);
    displayDoc();
}

void quorlLib::choosemenu()
{
    // Looks up the search text itself, falling back on the site's index page. Nothing calls it.
    const QString notFound = homeAddress();
    wLink = links.lookup(wChars, notFound);
    if (TextOrder::equal(wLink, notFound))
        wLink = linksMisc.lookup(wChars, notFound);
    if (TextOrder::equal(wLink, notFound))
        wLink = linksEin.lookup(wChars, notFound);
    displayDoc();
}

void quorlLib::displayDoc()
{
    if (showDocQuorl)
        m_front.showInViewer();
    else
        m_front.openInBrowser(wLink);
}
