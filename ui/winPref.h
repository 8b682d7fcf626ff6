#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class LineControl;
class quorlLib;

// Preferences: where pages open, and whether the two plug-in catalogues take part in the search.
// Every change acts on the click; nothing is stored.
class winPref final : public QWidget
{
    Q_OBJECT

public:
    // `mainWindowOpen` tells whether the main window, whose results the boxes refresh, is open.
    winPref(quorlLib &library, std::function<bool()> mainWindowOpen);

    QLabel *Label1() const { return m_label; }
    QRadioButton *RadioPelk() const { return m_radioPelk; }
    QRadioButton *RadioDefault() const { return m_radioDefault; }
    LineControl *Line1() const { return m_line1; }
    QLabel *pelkVersionLabel() const { return m_versionLabel; }
    QLabel *tamwickLabel() const { return m_creditLabel; }
    LineControl *Line2() const { return m_line2; }
    QCheckBox *CheckHideMBS() const { return m_hideMBS; }
    QCheckBox *CheckHideEinh() const { return m_hideEinh; }
    QPushButton *locateEinBut() const { return m_locateEinBut; }

private:
    void RadioPelk_Action();
    void RadioDefault_Action();
    void CheckHideMBS_Action();
    void CheckHideEinh_Action();
    void Event_Open();
    void searchAgain();

    quorlLib &m_library;
    std::function<bool()> m_mainWindowOpen;
    QLabel *m_label;
    QRadioButton *m_radioPelk;
    QRadioButton *m_radioDefault;
    LineControl *m_line1;
    QLabel *m_versionLabel;
    QLabel *m_creditLabel;
    LineControl *m_line2;
    QCheckBox *m_hideMBS;
    QCheckBox *m_hideEinh;
    QPushButton *m_locateEinBut;
};
