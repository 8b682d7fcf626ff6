// Feeds arbitrary bytes into the search of a fully built library and into Dictionary, and checks
// what must hold for any input. The first byte picks the mode and the plug-in settings.

#include "Dictionary.h"
#include "LibraryFront.h"
#include "quorlLib.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class Results final : public LibraryFront
{
public:
    void showResults(const QStringList &names) override { rows = names; }
    void showInViewer() override { }
    void openInBrowser(const QString &) override { }
    QStringList rows;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Independent of TextOrder: A-Z folded, everything else exact.
bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

void fuzzSearch(const QString &text, bool mbsOn, bool einOn)
{
    static Results results;
    static quorlLib library(results);
    if (library.searchMBS != mbsOn || library.searchEin != einOn) {
        library.searchMBS = mbsOn;
        library.searchEin = einOn;
        library.buildWordList();
    }
    library.searchChar(text);
    qsizetype position = quorlLib::firstOffered;
    for (const QString &row : results.rows) {
        check(sameText(QStringView(row).left(text.size()), text) && row.size() >= text.size());
        while (position < library.wordList.size() && library.wordList[position] != row)
            ++position;
        check(position < library.wordList.size()); // listed once, in word-list order, past the first eleven
        ++position;
    }
    check(!text.isEmpty() || results.rows.isEmpty());
}

// A script of assignments over a few short keys, against a plain list as the model.
void fuzzDictionary(const uint8_t *data, size_t size)
{
    static const QString alphabet = QStringLiteral("aAbB \u00a0\uff03#");
    Dictionary dictionary;
    std::vector<std::pair<QString, QString>> model;
    for (size_t i = 0; i + 1 < size; i += 2) {
        QString key;
        for (int bits = data[i]; bits > 0; bits /= alphabet.size())
            key += alphabet[bits % alphabet.size()];
        const QString value = QString::number(data[i + 1]);
        dictionary.assign(key, value);
        auto found
            = std::find_if(model.begin(), model.end(), [&](const auto &entry) { return sameText(entry.first, key); });
        if (found == model.end())
            model.emplace_back(key, value);
        else
            found->second = value;
        check(dictionary.count() == qsizetype(model.size()));
    }
    const Dictionary copy = dictionary;
    for (size_t i = 0; i < model.size(); ++i) {
        check(dictionary.key(qsizetype(i)) == model[i].first);
        check(copy.lookup(model[i].first.toUpper(), QStringLiteral("-")) == model[i].second);
    }
    check(dictionary.lookup(QStringLiteral("not a key"), QStringLiteral("-")) == QStringLiteral("-"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    const bool mbsOn = mode & 4;
    const bool einOn = mode & 8;
    switch (mode % 3) {
    case 0:
        fuzzSearch(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), mbsOn, einOn);
        break;
    case 1:
        fuzzSearch(QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2)), mbsOn, einOn);
        break;
    default:
        fuzzDictionary(data, size);
        break;
    }
    return 0;
}
