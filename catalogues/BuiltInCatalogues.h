#pragma once

#include "CatalogueTable.h"

// The built-in catalogues, in their loading order; generated from the .tsv files beside this header.
namespace BuiltInCatalogues {
extern const QStringView langDoc; // base address of the language documentation site
extern const QStringView mbsDoc;  // base address of the MBS documentation site
extern const QStringView einDoc;  // folder of the local Einhugur pages

extern const CatalogueTable languageReference1; // first part of the language reference, 580 rows
extern const CatalogueTable languageReference2; // second part of the language reference, 346 rows
extern const CatalogueTable guide;              // the guide, 234 rows
extern const CatalogueTable mbs;                // MBS plug-in classes, 2842 rows
extern const CatalogueTable einhugur;           // Einhugur JSON plug-in pages, 10 rows
} // namespace BuiltInCatalogues
