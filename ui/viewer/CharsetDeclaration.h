#pragma once

#include <QByteArrayView>

// A page's own declaration of its character set, found where the web engine finds one: a meta
// element with a charset, or an http-equiv Content-Type naming one, in the page's head (or its first
// 1024 bytes), outside comments and the raw text of elements such as <style> and <script>.
class CharsetDeclaration final
{
public:
    static bool foundIn(QByteArrayView page);
};
