#pragma once

#include "LibraryFront.h"

// Records what the library asks of the windows.
class RecordingFront final : public LibraryFront
{
public:
    void showResults(const QStringList &names) override
    {
        results = names;
        ++resultCalls;
    }
    void showInViewer() override { ++viewerDisplays; }
    void openInBrowser(const QString &address) override { browserAddresses.append(address); }

    QStringList results;
    int resultCalls = 0;
    int viewerDisplays = 0;
    QStringList browserAddresses;
};
