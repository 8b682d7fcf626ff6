#include "HtmlTagReader.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
        return (c | 0x20) - 'a' + 10;
    return -1;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Ends a tag name, and the name of an element's end tag in the element's text.
bool endsName(char c)
{
    return HtmlTagReader::isSpace(c) || c == '/' || c == '>';
}

// Where only ASCII matters, a byte from 0x80 stands for any other character, as the engine, reading
// the page as windows-1252, makes each of them.
constexpr char beyondAscii = char(0x80);

// The named character references to an ASCII character that can make or unmake a declaration:
// spaces, quotes and separators, and label characters. Any other leaves no label, read or not.
struct NamedReference {
    std::string_view name;
    char character;
};
constexpr std::array<NamedReference, 13> namedReferences{{
    {"Tab;", '\t'},
    {"NewLine;", '\n'},
    {"quot;", '"'},
    {"QUOT;", '"'},
    {"quot", '"'}, // also without its semicolon, as old pages wrote it
    {"QUOT", '"'},
    {"apos;", '\''},
    {"semi;", ';'},
    {"equals;", '='},
    {"lowbar;", '_'},
    {"UnderBar;", '_'},
    {"period;", '.'},
    {"colon;", ':'},
}};

} // namespace

bool HtmlTagReader::isSpace(char c)
{
    // The engine reads a CR as a line feed.
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

HtmlTagReader::HtmlTagReader(QByteArrayView page, QList<QByteArrayView> attributes)
    : m_page(page)
    , m_attributes(std::move(attributes))
{ }

bool HtmlTagReader::startsWith(qsizetype index, QByteArrayView text, Qt::CaseSensitivity cs) const
{
    return index + text.size() <= m_page.size() && m_page.sliced(index, text.size()).compare(text, cs) == 0;
}

// Whether the end tag of the element `name` starts at `index`.
bool HtmlTagReader::endTagOf(qsizetype index, QByteArrayView name) const
{
    const qsizetype after = index + 2 + name.size();
    return at(index) == '<' && at(index + 1) == '/' && after < m_page.size()
           && lower(m_page[index + 2]) == lower(name[0]) && endsName(m_page[after])
           && startsWith(index + 2, name, Qt::CaseInsensitive);
}

std::optional<HtmlTagReader::Tag> HtmlTagReader::next()
{
    switch (std::exchange(m_content, Content::Markup)) {
    case Content::Markup:
        break;
    case Content::Text:
        m_at = textEnd(m_element);
        break;
    case Content::Script:
        m_at = scriptEnd();
        break;
    case Content::Rest:
        m_at = m_page.size();
        break;
    }
    while (true) {
        const qsizetype open = m_page.indexOf('<', m_at);
        if (open < 0) {
            m_at = m_page.size();
            return std::nullopt;
        }
        const char first = at(open + 1);
        if (isLetter(first))
            return readTag(open, false);
        if (first == '/') {
            const char second = at(open + 2);
            if (isLetter(second))
                return readTag(open, true);
            if (second == '>') {
                m_at = open + 3;
                continue;
            }
            if (open + 2 == m_page.size()) {
                m_at = m_page.size();
                continue;
            }
        }
        if (first == '!' && at(open + 2) == '-' && at(open + 3) == '-') {
            m_at = commentEnd(open + 4);
        } else if (first == '!' || first == '?' || first == '/') {
            // A doctype, or a bogus comment: to the next '>', quoted or not.
            const qsizetype close = m_page.indexOf('>', open + 2);
            m_at = close < 0 ? m_page.size() : close + 1;
        } else {
            m_at = open + 1; // text
        }
    }
}

// Past a comment whose text starts at `from`: "<!-->" and "<!--->" are whole comments, and "--!>"
// ends one too.
qsizetype HtmlTagReader::commentEnd(qsizetype from) const
{
    if (at(from) == '>')
        return from + 1;
    if (at(from) == '-' && at(from + 1) == '>')
        return from + 2;
    for (qsizetype dashes = m_page.indexOf("--", from); dashes >= 0; dashes = m_page.indexOf("--", dashes + 1)) {
        if (at(dashes + 2) == '>')
            return dashes + 3;
        if (at(dashes + 2) == '!' && at(dashes + 3) == '>')
            return dashes + 4;
    }
    return m_page.size();
}

// Where the element `name`, whose content is text, ends: at its end tag.
qsizetype HtmlTagReader::textEnd(QByteArrayView name) const
{
    for (qsizetype close = m_page.indexOf("</", m_at); close >= 0; close = m_page.indexOf("</", close + 2)) {
        if (endTagOf(close, name))
            return close;
    }
    return m_page.size();
}

// Where a script ends: at its end tag, but not at one in a script of its own that the script writes
// inside a "<!--" (as in "<!-- document.write('<script></script>') -->").
qsizetype HtmlTagReader::scriptEnd() const
{
    enum class State { Script, Escaped, DoublyEscaped } state = State::Script;
    qsizetype dashes = 0; // just before, in an escape
    // Whether the letters from `from` on name a script, and the name ends there; past them in `past`.
    const auto scriptNamed = [&](qsizetype from, qsizetype *past) {
        qsizetype end = from;
        while (isLetter(at(end)))
            ++end;
        *past = end;
        return end - from == 6 && startsWith(from, "script", Qt::CaseInsensitive) && endsName(at(end));
    };
    qsizetype i = m_at;
    while (i < m_page.size()) {
        if (state == State::Script) {
            i = m_page.indexOf('<', i);
            if (i < 0)
                break;
            if (endTagOf(i, "script"))
                return i;
            if (at(i + 1) == '!' && at(i + 2) == '-' && at(i + 3) == '-') {
                state = State::Escaped;
                dashes = 2;
                i += 4;
            } else {
                i += at(i + 1) == '!' || at(i + 1) == '/' ? 2 : 1;
            }
            continue;
        }
        const char c = m_page[i];
        if (c == '-') {
            ++dashes;
            ++i;
        } else if (c == '>' && dashes >= 2) {
            state = State::Script;
            ++i;
        } else if (c == '<' && state == State::Escaped) {
            dashes = 0;
            if (endTagOf(i, "script"))
                return i;
            qsizetype past = i + 1;
            if (isLetter(at(i + 1)) && scriptNamed(i + 1, &past)) {
                state = State::DoublyEscaped;
                past += 1;
            }
            i = std::max(past, i + 1);
        } else if (c == '<' && at(i + 1) == '/') {
            dashes = 0;
            qsizetype past = i + 2;
            if (scriptNamed(i + 2, &past)) {
                state = State::Escaped;
                past += 1;
            }
            i = past;
        } else {
            dashes = 0;
            ++i;
        }
    }
    return m_page.size();
}

std::optional<HtmlTagReader::Tag> HtmlTagReader::readTag(qsizetype start, bool end)
{
    m_at = start + (end ? 2 : 1);
    Tag tag{start, readName(false), end, {}};
    while (true) {
        // A '/' that does not close the tag is read as a space.
        while (m_at < m_page.size() && (isSpace(m_page[m_at]) || m_page[m_at] == '/'))
            ++m_at;
        if (m_at == m_page.size())
            return std::nullopt;
        if (m_page[m_at] == '>')
            break;
        // A leading '=' belongs to the name.
        const QByteArrayView name = readName(true);
        const auto wanted = std::find_if(m_attributes.cbegin(), m_attributes.cend(), [&](QByteArrayView attribute) {
            return name.size() == attribute.size() && name.compare(attribute, Qt::CaseInsensitive) == 0;
        });
        while (m_at < m_page.size() && isSpace(m_page[m_at]))
            ++m_at;
        QByteArray value;
        if (m_at < m_page.size() && m_page[m_at] == '=') {
            ++m_at;
            while (m_at < m_page.size() && isSpace(m_page[m_at]))
                ++m_at;
            const char quote = at(m_at) == '"' || at(m_at) == '\'' ? m_page[m_at++] : '\0';
            readValue(quote, wanted == m_attributes.cend() ? nullptr : &value);
            if (quote) {
                if (m_at == m_page.size())
                    return std::nullopt;
                ++m_at;
            }
        }
        if (wanted != m_attributes.cend())
            tag.attributes.append({*wanted, std::move(value)});
    }
    ++m_at;
    if (!end) {
        m_element = tag.name;
        // Not <noscript>: the engine looks for a character set in it, as a page without scripts would.
        const auto named = [&](std::initializer_list<QByteArrayView> names) {
            return std::any_of(names.begin(), names.end(), [&](QByteArrayView name) { return tag.is(name); });
        };
        if (named({"iframe", "noembed", "noframes", "style", "textarea", "title", "xmp"}))
            m_content = Content::Text;
        else if (tag.is("script"))
            m_content = Content::Script;
        else if (tag.is("plaintext"))
            m_content = Content::Rest;
    }
    return tag;
}

// A tag's name, or an attribute's, from where it starts: up to a space, '/', '>', or for an
// attribute '='.
QByteArrayView HtmlTagReader::readName(bool attribute)
{
    const qsizetype start = m_at;
    while (m_at < m_page.size()) {
        const char c = m_page[m_at];
        if (endsName(c) || (attribute && c == '=' && m_at > start))
            break;
        ++m_at;
    }
    return m_page.sliced(start, m_at - start);
}

// An attribute's value, up to `quote`, or where there is none up to a space or '>'; into `value`
// unless it is null.
void HtmlTagReader::readValue(char quote, QByteArray *value)
{
    while (m_at < m_page.size()) {
        const char c = m_page[m_at];
        if (quote ? c == quote : isSpace(c) || c == '>')
            break;
        if (value && c == '&') {
            readReference(value);
        } else {
            if (value)
                *value += c == '\0' ? beyondAscii : c;
            ++m_at;
        }
    }
}

// A character reference in an attribute's value, at its '&', or the '&' alone.
void HtmlTagReader::readReference(QByteArray *value)
{
    const qsizetype start = m_at++;
    if (at(m_at) == '#') {
        const bool hex = lower(at(m_at + 1)) == 'x';
        const auto digitAt = [&](qsizetype index) {
            return hex ? hexDigit(at(index)) : isDigit(at(index)) ? at(index) - '0' : -1;
        };
        qsizetype digit = m_at + (hex ? 2 : 1);
        const qsizetype first = digit;
        // Past U+10FFFF, all is one: no character.
        char32_t code = 0;
        for (; digitAt(digit) >= 0; ++digit)
            code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digitAt(digit)), 0x110000);
        if (digit > first) {
            m_at = digit + (at(digit) == ';' ? 1 : 0);
            *value += code > 0 && code < 0x80 ? char(code) : beyondAscii;
            return;
        }
    } else {
        for (const NamedReference &reference : namedReferences) {
            if (reference.name.front() != at(m_at)
                || !startsWith(m_at, QByteArrayView(reference.name.data(), qsizetype(reference.name.size()))))
                continue;
            const qsizetype after = m_at + qsizetype(reference.name.size());
            // Without its semicolon, a reference followed by a letter, digit or '=' is text.
            const char next = at(after);
            if (reference.name.back() != ';' && (isLetter(next) || isDigit(next) || next == '='))
                break;
            m_at = after;
            *value += reference.character;
            return;
        }
    }
    m_at = start + 1;
    *value += '&';
}
