#include "TextOrder.h"

#include <algorithm>
#include <vector>

namespace TextOrder {

namespace {

// Moves the code units so that UTF-16 order matches code-point order: surrogates (U+10000 and up)
// must sort after U+E000..U+FFFF.
constexpr char16_t codePointRank(char16_t c) noexcept
{
    if (c >= 0xe000)
        return char16_t(c - 0x800);
    if (c >= 0xd800)
        return char16_t(c + 0x2000);
    return c;
}

bool equalUnits(const char16_t *a, const char16_t *b, qsizetype n) noexcept
{
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

} // namespace

bool equal(QStringView a, QStringView b) noexcept
{
    return a.size() == b.size() && equalUnits(a.utf16(), b.utf16(), a.size());
}

bool startsWith(QStringView text, QStringView prefix) noexcept
{
    return text.size() >= prefix.size() && equalUnits(text.utf16(), prefix.utf16(), prefix.size());
}

bool less(QStringView a, QStringView b) noexcept
{
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const char16_t ca = fold(pa[i]);
        const char16_t cb = fold(pb[i]);
        if (ca != cb)
            return codePointRank(ca) < codePointRank(cb);
    }
    return a.size() < b.size();
}

void sort(QStringList &list)
{
    const auto inOrder = [](const QString &a, const QString &b) { return less(a, b); };
    const qsizetype n = list.size();
    std::vector<qsizetype> bounds{0};
    for (qsizetype i = 1; i < n; ++i) {
        if (less(list[i], list[i - 1]))
            bounds.push_back(i);
    }
    bounds.push_back(n);
    // Merge neighbouring runs pairwise until one run is left.
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        std::vector<qsizetype> merged{0};
        for (size_t k = 0; k + 1 < runs; k += 2) {
            std::inplace_merge(list.begin() + bounds[k], list.begin() + bounds[k + 1], list.begin() + bounds[k + 2],
                               inOrder);
            merged.push_back(bounds[k + 2]);
        }
        if (runs % 2)
            merged.push_back(n);
        bounds = std::move(merged);
    }
}

std::size_t hash(QStringView text) noexcept
{
    std::size_t h = 14695981039346656037ull; // FNV-1a
    for (QChar c : text) {
        h ^= fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace TextOrder
