#include "ViewerPlugin.h"

#include "WinDoc.h"

QWidget *ViewerPlugin::createViewer(std::function<QString()> address)
{
    return new WinDoc(std::move(address));
}
