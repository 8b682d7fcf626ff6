// Feeds arbitrary files to the typing of local documentation files and checks what must hold for
// any of them. The first byte picks the file's name and whether the rest is taken once or repeated
// to 1 MiB, so that a short pattern becomes a long page: work in the square of a page's size then
// runs past the fuzzer's time limit for one input.

#include "CharsetDeclaration.h"
#include "DocFileType.h"
#include "HtmlTagReader.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Each tag where its '<' is, in the order of the page, and its attributes no more than the page.
void checkTags(QByteArrayView page)
{
    HtmlTagReader tags(page, {"charset", "content", "http-equiv"});
    qsizetype after = 0;
    while (const std::optional<HtmlTagReader::Tag> tag = tags.next()) {
        check(tag->start >= after && tag->start < page.size() && page[tag->start] == '<');
        check(!tag->name.isEmpty() && tag->name.data() == page.data() + tag->start + (tag->end ? 2 : 1));
        for (const HtmlTagReader::Attribute &attribute : tag->attributes)
            check(attribute.value.size() <= page.size());
        after = tag->start + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char16_t *const names[] = {u"a.html", u"a.shtml", u"index", u"a.txt"};
    const uint8_t mode = data[0];
    QByteArray page(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (mode & 4 && !page.isEmpty())
        page = page.repeated(std::max<qsizetype>(1, 1024 * 1024 / page.size()));

    checkTags(page);
    const bool declared = CharsetDeclaration::foundIn(page);
    const QByteArray type = DocFileType::contentType(names[mode % 4], page);
    check(!type.isEmpty());
    // UTF-8 is said only of a file wholly in UTF-8, and never over the page's own word.
    if (type.endsWith("; charset=utf-8"))
        check(page.isValidUtf8() && !(type.startsWith("text/html;") && declared));
    // Typed from the file, reading only what the type needs: the same.
    check(DocFileType::contentType(names[mode % 4], page.size(),
                                   [&](qsizetype bytes) { return page.first(std::min(bytes, page.size())); })
          == type);
    return 0;
}
