/*
 * Builds the viewer in two steps: prepare() registers the documentation scheme, makes a parentless
 * page for the host's folders and starts its process, and createViewer() gives that page to
 * WinDoc.
 */
#include "ViewerPlugin.h"

#include "DocSchemeHandler.h"
#include "ViewerPage.h"
#include "WinDoc.h"

QWidget *ViewerPlugin::createViewer(ViewerHost host, QObject *prepared)
{
    // qobject_cast gives WinDoc a null page when `prepared` is not a ViewerPage.
    return new WinDoc(std::move(host), qobject_cast<ViewerPage *>(prepared));
}

QObject *ViewerPlugin::prepare(const ViewerHost &host)
{
    DocSchemeHandler::registerScheme();
    auto *page = new ViewerPage(host.openInBrowser, nullptr);
    DocSchemeHandler::of(*page->profile(), host.documentationFolders);
    // Starts the process that the first page is loaded in.
    page->load(QUrl(QStringLiteral("about:blank")));
    return page;
}
