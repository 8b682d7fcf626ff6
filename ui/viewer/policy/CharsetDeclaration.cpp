#include "CharsetDeclaration.h"

#include "EncodingLabels.h"
#include "HtmlTagReader.h"

#include <algorithm>

namespace {

bool oneOf(const HtmlTagReader::Tag &tag, std::initializer_list<QByteArrayView> names)
{
    return std::any_of(names.begin(), names.end(), [&](QByteArrayView name) { return tag.is(name); });
}

// The label without the spaces around it, which the engine takes off.
QByteArrayView withoutSpaces(QByteArrayView text)
{
    while (!text.isEmpty() && HtmlTagReader::isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && HtmlTagReader::isSpace(text.back()))
        text.chop(1);
    return text;
}

// Where the engine reads spaces and control characters as such, in a Content-Type.
bool isBlank(char c)
{
    return uchar(c) <= ' ';
}

// The character set that the value of a Content-Type names, as the engine reads it: after the first
// "charset" followed by "=", up to a blank, a quote or ';', or quoted; empty where there is none.
QByteArrayView charsetOf(QByteArrayView contentType)
{
    const qsizetype size = contentType.size();
    // Where "charset" is, in any case, from `from` on; -1 where it is not.
    const auto charsetFrom = [&](qsizetype from) {
        for (qsizetype at = from; at + 7 <= size; ++at) {
            if ((contentType[at] | 0x20) == 'c'
                && contentType.sliced(at, 7).compare("charset", Qt::CaseInsensitive) == 0)
                return at;
        }
        return qsizetype(-1);
    };
    for (qsizetype at = charsetFrom(0); at >= 0; at = charsetFrom(at)) {
        at += 7;
        while (at < size && isBlank(contentType[at]))
            ++at;
        if (at == size || contentType[at] != '=')
            continue;
        ++at;
        while (at < size && isBlank(contentType[at]))
            ++at;
        const char quote = at < size && (contentType[at] == '"' || contentType[at] == '\'') ? contentType[at++] : '\0';
        qsizetype end = at;
        while (end < size
               && (quote ? contentType[end] != quote
                         : !isBlank(contentType[end]) && contentType[end] != '"' && contentType[end] != '\''
                               && contentType[end] != ';'))
            ++end;
        if (quote && end == size)
            return {};
        return contentType.sliced(at, end - at);
    }
    return {};
}

// Whether a meta element declares a character set the engine knows. Of an attribute given twice,
// the last counts; a charset attribute, even empty, wins over a Content-Type.
bool declaresCharset(const HtmlTagReader::Tag &meta)
{
    bool contentType = false;
    bool charsetGiven = false;
    QByteArrayView charset;
    for (const HtmlTagReader::Attribute &attribute : meta.attributes) {
        if (attribute.name == "http-equiv") {
            contentType = contentType || attribute.value.compare("content-type", Qt::CaseInsensitive) == 0;
        } else if (attribute.name == "charset") {
            charset = attribute.value;
            charsetGiven = true;
        } else if (attribute.name == "content" && !charsetGiven) {
            charset = charsetOf(attribute.value);
        }
    }
    return (charsetGiven || (contentType && !charset.isEmpty())) && EncodingLabels::known(withoutSpaces(charset));
}

} // namespace

bool CharsetDeclaration::foundIn(QByteArrayView page)
{
    HtmlTagReader tags(page, {"charset", "content", "http-equiv"});
    bool inHead = true;
    while (const std::optional<HtmlTagReader::Tag> tag = tags.next()) {
        // Past the head, the engine looks no further than the first 1024 bytes.
        if (!inHead && tag->start >= 1024)
            return false;
        if (!tag->end && tag->is("meta") && declaresCharset(*tag))
            return true;
        // Any tag but these ends the head.
        inHead = inHead
                 && (oneOf(*tag, {"base", "link", "meta", "noscript", "object", "script", "style", "title"})
                     || (!tag->end && oneOf(*tag, {"head", "html"})));
    }
    return false;
}
