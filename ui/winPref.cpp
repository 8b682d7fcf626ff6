#include "winPref.h"

#include "AnchorLayout.h"
#include "LineControl.h"
#include "quorlLib.h"
#include "WindowFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

constexpr QSize designSize{312, 313};
constexpr Qt::Edges topLeft = Qt::TopEdge | Qt::LeftEdge;

LineControl *makeLine(AnchorLayout *layout, const char *name, QPoint from, QPoint to)
{
    auto *line = new LineControl(from, to, nullptr);
    line->setObjectName(QLatin1String(name));
    layout->addControl(line, line->span(), {});
    return line;
}

} // namespace

winPref::winPref(quorlLib &library, std::function<bool()> mainWindowOpen)
    // A dialog-type window, so that window managers keep it above the main window it belongs to.
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint)
    , m_library(library)
    , m_mainWindowOpen(std::move(mainWindowOpen))
{
    setObjectName(QStringLiteral("winPref"));
    WindowFrame{designSize}.apply(*this);
    auto *layout = new AnchorLayout(this, designSize);

    m_label
        = layout->make<QLabel>("Label1", QRect(12, 8, 207, 20), topLeft, QStringLiteral("View documentation with:"));
    // An exclusive pair, as radio buttons are everywhere: clicking the selected one keeps it selected.
    m_radioPelk = layout->make<QRadioButton>("RadioPelk", QRect(50, 41, 76, 20), topLeft, QStringLiteral("quorl"));
    m_radioDefault = layout->make<QRadioButton>("RadioDefault", QRect(51, 73, 155, 20), topLeft,
                                                QStringLiteral("Default web browser"));
    m_line1 = makeLine(layout, "Line1", {-11, 273}, {329, 274});
    m_versionLabel = layout->make<QLabel>("pelkVersionLabel", QRect(12, 283, 90, 20), Qt::LeftEdge | Qt::BottomEdge,
                                          QStringLiteral("quorl 0.1 - r 2"));
    m_creditLabel = layout->make<QLabel>("tamwickLabel", QRect(199, 283, 98, 20), Qt::RightEdge | Qt::BottomEdge,
                                         QStringLiteral("quorl authors"));
    m_creditLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_line2 = makeLine(layout, "Line2", {-9, 176}, {320, 176});
    m_hideMBS = layout->make<QCheckBox>("CheckHideMBS", QRect(53, 189, 174, 20), topLeft,
                                        QStringLiteral("Hide MBS in search"));
    m_hideEinh = layout->make<QCheckBox>("CheckHideEinh", QRect(53, 217, 174, 20), topLeft,
                                         QStringLiteral("Hide Einhugur in search"));
    m_locateEinBut = layout->make<QPushButton>("locateEinBut", QRect(35, 112, 242, 39), topLeft,
                                               QStringLiteral("Locate Einhugur local doc folder..."));
    m_locateEinBut->setEnabled(false);
    m_locateEinBut->setAutoDefault(false);

    // Clicks only: setting the controls from the settings raises no handler.
    connect(m_radioPelk, &QRadioButton::clicked, this, &winPref::RadioPelk_Action);
    connect(m_radioDefault, &QRadioButton::clicked, this, &winPref::RadioDefault_Action);
    connect(m_hideMBS, &QCheckBox::clicked, this, &winPref::CheckHideMBS_Action);
    connect(m_hideEinh, &QCheckBox::clicked, this, &winPref::CheckHideEinh_Action);
    Event_Open();
}

void winPref::Event_Open()
{
    m_radioPelk->setChecked(m_library.showDocQuorl);
    m_radioDefault->setChecked(!m_library.showDocQuorl);
    m_hideMBS->setChecked(!m_library.searchMBS);
    m_hideEinh->setChecked(!m_library.searchEin);
}

void winPref::RadioPelk_Action()
{
    m_library.showDocQuorl = m_radioPelk->isChecked();
    m_radioDefault->setChecked(!m_library.showDocQuorl);
}

void winPref::RadioDefault_Action()
{
    m_library.showDocQuorl = !m_radioDefault->isChecked();
    m_radioPelk->setChecked(m_library.showDocQuorl);
}

void winPref::CheckHideMBS_Action()
{
    m_library.searchMBS = !m_hideMBS->isChecked();
    m_library.buildWordList();
    searchAgain();
}

void winPref::CheckHideEinh_Action()
{
    m_library.searchEin = !m_hideEinh->isChecked();
    m_library.buildWordList();
    searchAgain();
}

// Both boxes search again with the current text: rows of a catalogue just hidden would otherwise
// stay listed, and choosing one would open the fallback page. Only into an open main window: the
// search would make a closed one anew.
void winPref::searchAgain()
{
    if (m_mainWindowOpen())
        m_library.searchChar(m_library.wChars);
}
