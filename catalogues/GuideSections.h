#pragma once

#include <QtGlobal>

// A run of the guide catalogue's key positions, both ends included.
struct GuideSection {
    qsizetype first;
    qsizetype last;
};

// Where the guide's sections lie in the guide catalogue. The category pane lists all but the
// language guide.
namespace GuideSections {
inline constexpr GuideSection start{0, 8};
inline constexpr GuideSection topics{9, 178};
inline constexpr GuideSection resources{179, 193}; // its last two rows are the fine print
inline constexpr GuideSection languageGuide{194, 207};
inline constexpr GuideSection api{208, 231};
} // namespace GuideSections
