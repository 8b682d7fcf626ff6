#pragma once

#include "ShortAddress.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcViewer)
