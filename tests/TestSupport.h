#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What several tests know of the built-in catalogues, and where their fixture pages lie.
namespace TestSupport {

// The word list's size for each pair of plug-in settings: wordListSize[searchMBS][searchEin].
inline constexpr qsizetype wordListSize[2][2] = {{926, 935}, {3695, 3704}};

// The eleven names at the head of the word list, which the search never offers.
inline QStringList signNames()
{
    return {"&b", "&c", "&h", "&o", "&u", "*", "+", "-", "/", "=", "^"};
}

// What "json" finds with both plug-in catalogues on, in word-list order; "JSONMBS" is the MBS
// catalogue's, "JSON" and "JSONException" the language reference's, the rest Einhugur's.
inline QStringList jsonNames()
{
    return {"JSON",
            "JSONArray",
            "JSONArrayIterator",
            "JSONDocument",
            "JSONException",
            "JSONMBS",
            "JSONObjectEntry",
            "JSONObjectIterator",
            "JSONParserError",
            "JSONPrimitive",
            "JSONSchemaDocument",
            "JSONSchemaValidator"};
}

// The address of a fixture page in tests/fixtures.
inline QString fixture(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral(QUORL_FIXTURES "/") + name).toString();
}

} // namespace TestSupport
