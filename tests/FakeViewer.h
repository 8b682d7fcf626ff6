#pragma once

#include "ViewerModule.h"

#include <QPointer>
#include <QWidget>

// Stands in for the viewer module: a plain window that counts the loads it is asked for.
class FakeViewer final : public QWidget, public Viewer
{
    Q_OBJECT
    Q_INTERFACES(Viewer)

public:
    explicit FakeViewer(ViewerHost host)
        : m_host(std::move(host))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(628, 774);
        updateViewer();
    }

    void updateViewer() override { loads.append(m_host.address()); }

    QStringList loads;

private:
    ViewerHost m_host;
};

class FakeViewerModule final : public ViewerModule
{
public:
    QWidget *createViewer(ViewerHost host) override
    {
        ++made;
        last = new FakeViewer(std::move(host));
        return last;
    }

    int made = 0;
    QPointer<FakeViewer> last;
};
