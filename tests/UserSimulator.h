#pragma once

#include "quorlLib.h"
#include "WindowRegistry.h"
#include "winPref.h"
#include "WinQuorl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

// A very busy user: random edits of the search text (typed, pasted, long, odd characters), rows
// chosen in both lists, the width toggle, the category buttons, settings changes, and opening and
// closing the viewer and preferences windows. Seeded, so a failing run can be repeated.
class UserSimulator
{
public:
    UserSimulator(WindowRegistry &windows, quint32 seed, QStringList viewerPages = {})
        : m_windows(windows)
        , m_random(seed)
        , m_viewerPages(std::move(viewerPages))
    { }

    void step()
    {
        WinQuorl *main = m_windows.mainWindow();
        QLineEdit *field = main->SearchField1();
        // Long pasted text does not pile up for ever: now and then the user clears it.
        if (field->text().size() > 5000 && m_random.bounded(3) == 0)
            field->clear();
        const int roll = m_random.bounded(100);
        if (roll < 35) {
            // Typed key by key, any character, as an input method would deliver it.
            for (const QChar c : randomText(1 + m_random.bounded(3)))
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        } else if (roll < 50) {
            for (int i = m_random.bounded(1, 4); i > 0; --i)
                QTest::keyClick(field, Qt::Key_Backspace);
        } else if (roll < 56) {
            field->setText(randomText(m_random.bounded(12)));
        } else if (roll < 59) {
            field->insert(randomText(1000 + m_random.bounded(20000))); // a paste of very long text
        } else if (roll < 61) {
            field->clear();
        } else if (roll < 69) {
            chooseRow(main->languageList());
        } else if (roll < 74) {
            QPushButton *buttons[] = {main->startBut(), main->TopicsBut(), main->ResourcesBut(), main->APIBut()};
            buttons[m_random.bounded(4)]->click();
            chooseRow(main->MenuBox());
        } else if (roll < 77) {
            QTest::mouseClick(main->Label1(), Qt::LeftButton);
        } else if (roll < 85) {
            changeSetting();
        } else if (roll < 88) {
            if (winPref *preferences = m_windows.openPreferencesWindow())
                preferences->close();
        } else if (roll < 92) {
            if (QWidget *viewer = m_windows.openViewerWindow())
                viewer->close();
        } else if (!m_viewerPages.isEmpty() && roll < 96) {
            quorlLib &library = m_windows.pelk();
            library.wLink = m_viewerPages[m_random.bounded(m_viewerPages.size())];
            library.showDocQuorl = true;
            library.displayDoc();
        } else {
            QTest::keyClick(field, Qt::Key_Escape);
        }
        if (m_random.bounded(10) == 0)
            QCoreApplication::processEvents();
    }

    QString randomText(int length)
    {
        static const QString pool = QStringLiteral("aAbBcCdDeEgGhHiIjJlLmMnNoOpPrRsStTwWxX  &^*+-/=#._'>")
                                    + QStringLiteral("\u00a0\u2014\uff03\u200f\u202e\u0301\u00e9\t\n\r\x01\x1f");
        QString text;
        text.reserve(length);
        while (text.size() < length) {
            const int kind = m_random.bounded(100);
            if (kind < 85)
                text += pool[m_random.bounded(pool.size())];
            else if (kind < 92)
                text += QStringLiteral("\U0001F600"); // emoji: a surrogate pair
            else if (kind < 96)
                text += QChar(char16_t(0xd800 + m_random.bounded(0x800))); // lone surrogate
            else
                text += QChar(char16_t(m_random.bounded(0x10000)));
        }
        return text;
    }

private:
    void chooseRow(QListWidget *list)
    {
        if (list->count() > 0)
            list->setCurrentRow(m_random.bounded(list->count()));
    }

    void changeSetting()
    {
        m_windows.mainWindow()->PrefBut()->click();
        winPref *preferences = m_windows.preferencesWindow();
        QAbstractButton *controls[] = {preferences->RadioPelk(), preferences->RadioDefault(),
                                       preferences->CheckHideMBS(), preferences->CheckHideEinh()};
        controls[m_random.bounded(4)]->click();
    }

    WindowRegistry &m_windows;
    QRandomGenerator m_random;
    QStringList m_viewerPages;
};
