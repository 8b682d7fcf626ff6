#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// The tags of an HTML page as the web engine's tokenizer reads them, past text, comments, doctypes
// and the content of elements that is text (scripts, style sheets, titles, ...). Not a parser: it
// builds no tree. It reads a page once through, so that it takes time in proportion to its size.
class HtmlTagReader final
{
public:
    struct Attribute {
        QByteArrayView name; // in lower case, one of those asked for
        QByteArray value;    // with its character references read; a character beyond ASCII is 0x80
    };

    struct Tag {
        qsizetype start = 0; // where its '<' is
        QByteArrayView name; // as written
        bool end = false;
        QList<Attribute> attributes; // those asked for, in order, a name given twice twice

        // Whether the tag's name is `lowerCase`, in any case.
        bool is(QByteArrayView lowerCase) const
        {
            return name.size() == lowerCase.size() && name.compare(lowerCase, Qt::CaseInsensitive) == 0;
        }
    };

    // The spaces of HTML: between attributes, and around a value. Not \v.
    static bool isSpace(char c);

    // `attributes`: the names, in lower case, of the attributes to read; others are passed over.
    HtmlTagReader(QByteArrayView page, QList<QByteArrayView> attributes);

    // The next tag; none at the end of the page, in a tag the page ends in, or past <plaintext>.
    std::optional<Tag> next();

private:
    enum class Content { Markup, Text, Script, Rest };

    char at(qsizetype index) const { return index < m_page.size() ? m_page[index] : '\0'; }
    bool startsWith(qsizetype index, QByteArrayView text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool endTagOf(qsizetype index, QByteArrayView name) const;

    qsizetype commentEnd(qsizetype from) const;
    qsizetype textEnd(QByteArrayView name) const;
    qsizetype scriptEnd() const;
    std::optional<Tag> readTag(qsizetype start, bool end);
    QByteArrayView readName(bool attribute);
    void readValue(char quote, QByteArray *value);
    void readReference(QByteArray *value);

    QByteArrayView m_page;
    QList<QByteArrayView> m_attributes;
    qsizetype m_at = 0;
    // What follows the last start tag: markup, or the text content of the element it opened.
    Content m_content = Content::Markup;
    QByteArrayView m_element;
};
