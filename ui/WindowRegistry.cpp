#include "WindowRegistry.h"

#include "AppLog.h"
#include "BuiltInCatalogues.h"
#include "quorlLib.h"
#include "ShortAddress.h"
#include "ViewerModule.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QUrl>
#include <QWindow>

WindowRegistry::WindowRegistry(const std::unique_ptr<quorlLib> &pelk, ViewerModule *viewerModule)
    : m_pelk(pelk)
    , m_viewerLoader(viewerModule)
    , m_viewerWarmUp(m_viewerLoader, [this] { return m_pelk && m_pelk->showDocQuorl; })
{ }

WindowRegistry::~WindowRegistry()
{
    // A window left open would reach this object, and the library, from its handlers.
    delete m_shownNowhere;
    delete m_viewer;
    delete m_preferences;
    delete m_main;
}

WinQuorl *WindowRegistry::mainWindow()
{
    if (!m_main) {
        m_main = new WinQuorl(*this);
        // Closing the palette ends what is readied for it.
        QObject::connect(m_main, &QObject::destroyed, [this] { m_viewerWarmUp.stop(); });
        m_main->show();
    }
    return m_main;
}

winPref *WindowRegistry::preferencesWindow()
{
    if (!m_preferences) {
        m_preferences = new winPref(pelk(), [this] { return openMainWindow() != nullptr; });
        // Pages sent to the browser need nothing of the viewer readied.
        QObject::connect(m_preferences->RadioDefault(), &QRadioButton::clicked, m_preferences, [this] {
            if (!pelk().showDocQuorl)
                m_viewerWarmUp.stop();
        });
        // Above the floating main window, without tying their lifetimes together.
        if (m_main) {
            m_preferences->winId();
            m_main->winId();
            m_preferences->windowHandle()->setTransientParent(m_main->windowHandle());
        }
    }
    return m_preferences;
}

WinQuorl *WindowRegistry::openMainWindow() const
{
    return m_main;
}

winPref *WindowRegistry::openPreferencesWindow() const
{
    return m_preferences;
}

QWidget *WindowRegistry::viewerWindow()
{
    if (!m_viewer) {
        if (ViewerModule *module = m_viewerLoader.module())
            m_viewer = module->createViewer(viewerHost());
    }
    return m_viewer;
}

void WindowRegistry::whenViewer(std::function<void(QWidget *)> then)
{
    if (m_viewer || !m_viewerLoader.waits()) {
        m_viewerLoader.whenReady(nullptr);
        then(viewerWindow());
        return;
    }
    m_viewerLoader.whenReady([this, then = std::move(then)] { then(viewerWindow()); });
}

ViewerHost WindowRegistry::viewerHost()
{
    return {[this] { return pelk().wLink; }, [this](const QUrl &address) { handToBrowser(address); },
            {{QStringLiteral("langdoc"), BuiltInCatalogues::langDoc.toString()},
             {QStringLiteral("mbsdoc"), BuiltInCatalogues::mbsDoc.toString()},
             {QStringLiteral("eindoc"), BuiltInCatalogues::einDoc.toString()}}};
}

void WindowRegistry::showResults(const QStringList &names)
{
    mainWindow()->setResults(names);
}

bool WindowRegistry::showViewer(QWidget *window)
{
    if (!window)
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    qobject_cast<Viewer *>(window)->updateViewer();
    return true;
}

void WindowRegistry::handToBrowser(const QUrl &address)
{
    m_browser.open(address, [address] {
        qCWarning(lcApp, "no web browser could be started for %s", qPrintable(shortAddress(address)));
    });
}

void WindowRegistry::showInViewer()
{
    whenViewer([this](QWidget *window) {
        if (showViewer(window))
            return;
        const QUrl address(pelk().wLink);
        m_browser.open(address, [this, address] {
            qCWarning(lcApp, "neither the viewer nor a web browser could show %s", qPrintable(shortAddress(address)));
            sayShownNowhere(address);
        });
    });
}

void WindowRegistry::openInBrowser(const QString &address)
{
    // A choice for the browser replaces one that waits for the viewer.
    m_viewerLoader.whenReady(nullptr);
    m_browser.open(QUrl(address), [this, address] {
        whenViewer([this, address](QWidget *window) {
            if (showViewer(window)) {
                qCWarning(lcApp, "no web browser could be started; the page opens in the viewer");
                return;
            }
            qCWarning(lcApp, "no web browser could be started for %s", qPrintable(shortAddress(QUrl(address))));
            sayShownNowhere(QUrl(address));
        });
    });
}

void WindowRegistry::sayShownNowhere(const QUrl &address)
{
    // One at a time: a later failure tells of its own page in the message already open.
    if (!m_shownNowhere) {
        m_shownNowhere = new QMessageBox(QMessageBox::Warning, QStringLiteral("Page not shown \u2013 Zandrel"),
                                         QString(), QMessageBox::Close, m_main);
        m_shownNowhere->setObjectName(QStringLiteral("pageNotShownMessage"));
        m_shownNowhere->setAttribute(Qt::WA_DeleteOnClose);
        // The palette goes on answering, and keys typed there while the launcher failed stay there.
        m_shownNowhere->setWindowModality(Qt::NonModal);
        m_shownNowhere->setAttribute(Qt::WA_ShowWithoutActivating);
        m_shownNowhere->setTextFormat(Qt::PlainText);
    }
    m_shownNowhere->setText(QStringLiteral("%1 can be shown neither in the viewer nor in a web browser.")
                                .arg(shortAddress(address)));
    m_shownNowhere->setInformativeText(
        QStringLiteral("The viewer cannot start: %1.\n\nNo web browser could be started either: install one, or "
                       "make one the desktop's default.")
            .arg(m_viewerLoader.unavailable()));
    m_shownNowhere->show();
    m_shownNowhere->raise();
}
