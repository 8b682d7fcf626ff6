#pragma once

#include <QStringView>

#include <span>

// One row of a built-in catalogue: an entry name and the address of its page.
struct CatalogueRow {
    QStringView name;
    QStringView address;
};

// After `afterRows` rows have been assigned, the last `count` names are copied into the name set.
struct CopyStep {
    qsizetype afterRows;
    qint64 count;
};

// A compiled catalogue: its rows in loading order and the copy steps that fall between them.
struct CatalogueTable {
    std::span<const CatalogueRow> rows;
    std::span<const CopyStep> copies;
};
