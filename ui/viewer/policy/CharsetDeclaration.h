#pragma once

#include <QByteArrayView>

// A page's own declaration of its character set, found where the web engine finds one and counted
// only where the engine honours it: a meta element with a charset, or an http-equiv Content-Type
// naming one, in the page's head (or its first 1024 bytes), outside comments and the text of
// elements such as <style> and <script>, naming an encoding the engine knows.
class CharsetDeclaration final
{
public:
    static bool foundIn(QByteArrayView page);
};
