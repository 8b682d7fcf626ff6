#pragma once

#include "Catalogue.h"

// The built-in catalogues, in their loading order; generated from the .tsv files beside this header.
namespace Catalogues {
extern const QStringView langDoc; // base address of the language documentation site
extern const QStringView mbsDoc;  // base address of the MBS documentation site
extern const QStringView einDoc;  // folder of the local Einhugur pages

extern const Catalogue languageReference1; // first part of the language reference, 580 rows
extern const Catalogue languageReference2; // second part of the language reference, 346 rows
extern const Catalogue guide;              // the guide, 234 rows
extern const Catalogue mbs;                // MBS plug-in classes, 2842 rows
extern const Catalogue einhugur;           // Einhugur JSON plug-in pages, 10 rows
} // namespace Catalogues
