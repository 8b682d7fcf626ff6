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
    explicit FakeViewer(std::function<QString()> address)
        : m_address(std::move(address))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(628, 774);
        updateViewer();
    }

    void updateViewer() override { loads.append(m_address()); }

    QStringList loads;

private:
    std::function<QString()> m_address;
};

class FakeViewerModule final : public ViewerModule
{
public:
    QWidget *createViewer(std::function<QString()> address) override
    {
        ++made;
        last = new FakeViewer(std::move(address));
        return last;
    }

    int made = 0;
    QPointer<FakeViewer> last;
};
