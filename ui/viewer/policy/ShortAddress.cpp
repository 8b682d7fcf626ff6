#include "ShortAddress.h"

#include <QUrl>

QString shortAddress(const QUrl &address)
{
    constexpr qsizetype longest = 100;
    const QString text = address.toDisplayString();
    return text.size() <= longest ? text : text.left(longest - 1) + QChar(0x2026);
}
