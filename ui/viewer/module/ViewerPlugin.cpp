/*
 * Each call makes the module's viewer, a new WinDoc built from the given host.
 */
#include "ViewerPlugin.h"

#include "WinDoc.h"

QWidget *ViewerPlugin::createViewer(ViewerHost host)
{
    return new WinDoc(std::move(host));
}
