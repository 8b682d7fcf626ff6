#include "CharsetDeclaration.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool oneOf(QByteArrayView name, std::initializer_list<QByteArrayView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct Tag {
    qsizetype start; // where its '<' is
    QByteArray name; // in lower case
    bool end = false;
    // Those a declaration is made of, by names in lower case; the tag may have any number of others.
    QList<std::pair<QByteArray, QByteArrayView>> attributes;

    // The value of the first attribute of that name, as the tokenizer keeps only that one.
    std::optional<QByteArrayView> attribute(QByteArrayView name) const
    {
        const auto found = std::find_if(attributes.cbegin(), attributes.cend(),
                                        [&](const auto &attribute) { return attribute.first == name; });
        return found == attributes.cend() ? std::nullopt : std::optional(found->second);
    }
};

// The tags of a page as the engine's tokenizer reads them, past text, comments, doctypes and the
// raw text of elements whose content is no markup. Not a parser: it builds no tree.
class Markup final
{
public:
    explicit Markup(QByteArrayView text)
        : m_text(text)
    { }

    // The next tag; none at the end of the text, or in a tag the text ends in.
    std::optional<Tag> nextTag()
    {
        while (true) {
            const qsizetype open = m_text.indexOf('<', m_at);
            if (open < 0) {
                m_at = m_text.size();
                return std::nullopt;
            }
            const QByteArrayView rest = m_text.sliced(open);
            // Past what ends at `found` in the rest, `length` long; to the end where nothing does.
            const auto skipTo
                = [&](qsizetype found, qsizetype length) { m_at = found < 0 ? m_text.size() : open + found + length; };
            if (rest.startsWith("<!--")) {
                // From "--": "<!-->" and "<!--->" are whole comments. "--!>" ends one too.
                const qsizetype dashes = rest.indexOf("-->", 2);
                const qsizetype bang = rest.indexOf("--!>", 2);
                if (bang >= 0 && (dashes < 0 || bang < dashes))
                    skipTo(bang, 4);
                else
                    skipTo(dashes, 3);
                continue;
            }
            const bool end = rest.startsWith("</");
            if (rest.size() > (end ? 2 : 1) && isLetter(rest[end ? 2 : 1])) {
                m_at = open + (end ? 2 : 1);
                return readTag(open, end);
            }
            // A doctype, a processing instruction or some other bogus comment runs to the next '>';
            // any other '<' is text.
            if (end || rest.startsWith("<!") || rest.startsWith("<?"))
                skipTo(rest.indexOf('>', 2), 1);
            else
                m_at = open + 1;
        }
    }

private:
    bool at(auto isWanted) const { return m_at < m_text.size() && isWanted(m_text[m_at]); }

    void skipSpace()
    {
        while (at(isSpace))
            ++m_at;
    }

    // A word of a tag: up to a space, '>' or any of `stops`.
    QByteArrayView word(QByteArrayView stops)
    {
        const qsizetype start = m_at;
        while (at([&](char c) { return !isSpace(c) && c != '>' && !stops.contains(c); }))
            ++m_at;
        return m_text.sliced(start, m_at - start);
    }

    std::optional<Tag> readTag(qsizetype start, bool end)
    {
        Tag tag{start, word("/").toByteArray().toLower(), end, {}};
        while (true) {
            while (at([](char c) { return isSpace(c) || c == '/'; }))
                ++m_at;
            if (m_at == m_text.size())
                return std::nullopt;
            if (m_text[m_at] == '>')
                break;
            // A leading '=' belongs to the name.
            const qsizetype nameAt = m_at++;
            word("/=");
            const QByteArray name = m_text.sliced(nameAt, m_at - nameAt).toByteArray().toLower();
            skipSpace();
            QByteArrayView value;
            if (at([](char c) { return c == '='; })) {
                ++m_at;
                skipSpace();
                if (at([](char c) { return c == '"' || c == '\''; })) {
                    const qsizetype close = m_text.indexOf(m_text[m_at], m_at + 1);
                    if (close < 0)
                        return std::nullopt;
                    value = m_text.sliced(m_at + 1, close - m_at - 1);
                    m_at = close + 1;
                } else {
                    value = word({});
                }
            }
            if (oneOf(name, {"charset", "content", "http-equiv"}) && !tag.attribute(name))
                tag.attributes.append({name, value});
        }
        ++m_at;
        // Not <noscript>: the engine looks for a character set in it.
        if (!end && oneOf(tag.name, {"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"}))
            skipRawText(tag.name);
        return tag;
    }

    // To the end tag of the element `name`, whose content is text.
    void skipRawText(QByteArrayView name)
    {
        for (qsizetype close = m_text.indexOf("</", m_at); close >= 0; close = m_text.indexOf("</", close + 2)) {
            const qsizetype after = close + 2 + name.size();
            if (after <= m_text.size() && m_text.sliced(close + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && (after == m_text.size() || isSpace(m_text[after]) || m_text[after] == '/' || m_text[after] == '>')) {
                m_at = close;
                return;
            }
        }
        m_at = m_text.size();
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Whether the value of a Content-Type names a character set: "charset", "=" and a value.
bool namesCharset(QByteArrayView contentType)
{
    const QByteArray text = contentType.toByteArray().toLower();
    for (qsizetype at = text.indexOf("charset"); at >= 0; at = text.indexOf("charset", at)) {
        at += 7;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        if (at == text.size() || text[at] != '=')
            continue;
        do
            ++at;
        while (at < text.size() && isSpace(text[at]));
        if (at == text.size())
            return false;
        const char first = text[at];
        if (first == '"' || first == '\'')
            return text.indexOf(first, at + 1) > at + 1;
        return first != ';';
    }
    return false;
}

bool declaresCharset(const Tag &meta)
{
    if (const auto charset = meta.attribute("charset"))
        return !charset->trimmed().isEmpty();
    const auto equiv = meta.attribute("http-equiv");
    const auto content = meta.attribute("content");
    return equiv && content && equiv->compare("content-type", Qt::CaseInsensitive) == 0 && namesCharset(*content);
}

} // namespace

bool CharsetDeclaration::foundIn(QByteArrayView page)
{
    Markup markup(page);
    bool inHead = true;
    while (const std::optional<Tag> tag = markup.nextTag()) {
        // Past the head, the engine looks no further than the first 1024 bytes.
        if (!inHead && tag->start >= 1024)
            return false;
        if (!tag->end && tag->name == "meta" && declaresCharset(*tag))
            return true;
        // Any tag but these ends the head.
        inHead = inHead
                 && (oneOf(tag->name, {"base", "link", "meta", "noscript", "object", "script", "style", "title"})
                     || (!tag->end && oneOf(tag->name, {"head", "html"})));
    }
    return false;
}
