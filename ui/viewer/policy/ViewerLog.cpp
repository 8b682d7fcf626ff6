#include "ViewerLog.h"

Q_LOGGING_CATEGORY(lcViewer, "quorl.viewer")
