#include "WinDoc.h"

#include "AnchorLayout.h"
#include "ViewerPage.h"
#include "WindowFrame.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineView>

namespace {
constexpr QSize designSize{628, 774};
}

WinDoc::WinDoc(ViewerHost host)
    : m_host(std::move(host))
{
    setObjectName(QStringLiteral("WinDoc"));
    WindowFrame{designSize, {64, 64}, {32000, 32000}, true}.apply(*this);
    auto *layout = new AnchorLayout(this, designSize);

    // Below the visible area: it is there for its cancel key.
    m_pushButton2 = layout->make<QPushButton>("PushButton2", QRect(550, 785, 71, 26), Qt::LeftEdge | Qt::TopEdge,
                                              QStringLiteral("go"));
    m_pushButton2->setAutoDefault(false);
    connect(m_pushButton2, &QPushButton::clicked, this, &WinDoc::PushButton2_Action);
    auto *cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, m_pushButton2, &QPushButton::click);

    m_docviewer = layout->make<QWebEngineView>("Docviewer", QRect({0, 0}, designSize),
                                               Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    m_docviewer->setPage(new ViewerPage(m_host.openInBrowser, m_docviewer));
    bindEditCommands();
    // Keys scroll the page and copy from it as soon as the window is up.
    m_docviewer->setFocus();

    updateViewer(); // as the window opens
}

void WinDoc::updateViewer()
{
    const QString address = m_host.address();
    emit loadRequested(address);
    m_docviewer->load(QUrl(address));
}

void WinDoc::PushButton2_Action()
{
    updateViewer();
}

void WinDoc::bindEditCommands()
{
    // The view's own edit commands, under the names of the menu items that carry them.
    const std::pair<const char *, QWebEnginePage::WebAction> commands[] = {
        {"EditClear", QWebEnginePage::NoWebAction},
        {"EditCopy", QWebEnginePage::Copy},
        {"EditCut", QWebEnginePage::Cut},
        {"EditPaste", QWebEnginePage::Paste},
        {"EditSelectAll", QWebEnginePage::SelectAll},
    };
    for (const auto &binding : commands) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(binding.first));
        connect(action, &QAction::triggered, this,
                [this, command = binding.second] { m_docviewer->triggerPageAction(command); });
        addAction(action);
    }
}
