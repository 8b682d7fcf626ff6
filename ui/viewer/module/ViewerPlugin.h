#pragma once

#include "loader/ViewerModule.h"

#include <QObject>

// Entry point of the viewer module.
class ViewerPlugin final : public QObject, public ViewerModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuorlViewerModule_iid)
    Q_INTERFACES(ViewerModule)

public:
    QWidget *createViewer(ViewerHost host) override;
};
