#pragma once

#include <QStringList>
#include <QStringView>

#include <cstddef>

// The program's text comparisons: only the letters A-Z are folded to a-z; every other
// character, blanks and no-break spaces included, compares exactly. Never a locale.
namespace TextOrder {

constexpr char16_t fold(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool equal(QStringView a, QStringView b) noexcept;

// True when the first a.size() characters of `text` equal `prefix`.
bool startsWith(QStringView text, QStringView prefix) noexcept;

// Word-list order: character by character by code point, A-Z counted as a-z, shorter first.
bool less(QStringView a, QStringView b) noexcept;

// Sorts into word-list order. Merges the list's ascending runs, so a list made of a few sorted
// catalogues sorts in far fewer comparisons than a general sort would need.
void sort(QStringList &list);

// A hash that agrees with equal().
std::size_t hash(QStringView text) noexcept;

} // namespace TextOrder
