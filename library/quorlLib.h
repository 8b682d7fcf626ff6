#pragma once

#include "Dictionary.h"

#include <QString>
#include <QStringList>

struct CatalogueTable;
class LibraryFront;

// The link library: the four catalogues, the name set and word list built from them, the three
// settings, the search, and the lookup and display of a chosen name. One instance per run;
// the constructor does the whole build.
class quorlLib
{
public:
    // The first word-list position the search offers; the operator names before it never show.
    static constexpr qsizetype firstOffered = 11;

    static QString fallbackAddress(); // the language category's index page: not found
    static QString homeAddress();     // the documentation site's index page

    explicit quorlLib(LibraryFront &front);
    quorlLib(const quorlLib &) = delete;
    quorlLib &operator=(const quorlLib &) = delete;

    void addQuorl(qint64 n);
    void addQuorlEin(qint64 n);
    void addQuorlMBS(qint64 n);
    void buildWordList();
    void choosemenu();
    void displayDoc();
    void populateLinks();
    void populateLinks2();
    void populateLinks3();
    void PopulateLinksEin();
    void PopulateLinksMBS();
    void PopulateMain();
    void searchChar(const QString &text);
    void wordLook(const QString &name);

    Dictionary links;     // language reference
    Dictionary linksEin;  // Einhugur plug-in pages
    Dictionary linksMBS;  // MBS plug-in classes
    Dictionary linksMisc; // the guide, listed by the category buttons
    bool searchEin = true;
    bool searchMBS = true;
    bool showDocQuorl = true;
    QString wChars;
    QString wLink;
    QStringList wordList;
    Dictionary quorl;    // name set: every name maps to itself
    Dictionary quorlMin; // the name set holding the language names only

private:
    // Assigns the catalogue's rows in order; at each copy step the last n names join the name set.
    void load(Dictionary &target, const CatalogueTable &catalogue);
    void copyNames(const Dictionary &source, qint64 n);

    LibraryFront &m_front;
};
