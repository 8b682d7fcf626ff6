#pragma once

#include <QByteArrayView>

// The labels that name a character encoding in a page's own declaration: the Encoding Standard's,
// less those the web engine does not know.
class EncodingLabels final
{
public:
    // `label` as the page wrote it, in any case, without spaces around it.
    static bool known(QByteArrayView label);
};
