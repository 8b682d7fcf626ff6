#pragma once

#include <QMainWindow>
#include <QPointer>

struct GuideSection;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class WindowRegistry;

// The lookup palette: a narrow search column and, beyond the left edge until the window is
// widened, a category pane that lists the guide by section.
class WinQuorl final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize compactSize{186, 344};
    static constexpr int paneWidth = 320;

    explicit WinQuorl(WindowRegistry &windows);
    ~WinQuorl() override;

    QListWidget *languageList() const { return m_languageList; }
    QPushButton *PrefBut() const { return m_prefBut; }
    QPushButton *APIBut() const { return m_apiBut; }
    QPushButton *ResourcesBut() const { return m_resourcesBut; }
    QPushButton *TopicsBut() const { return m_topicsBut; }
    QListWidget *MenuBox() const { return m_menuBox; }
    QLineEdit *SearchField1() const { return m_searchField; }
    QLabel *Label1() const { return m_label; }
    QPushButton *startBut() const { return m_startBut; }

    // The rows of languageList, as the search found them.
    void setResults(const QStringList &names);
    // Sets the content area's size; the menu bar sits above it.
    void setContentSize(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void languageList_Change(QListWidget *list);
    void PrefBut_Action();
    void listCategory(GuideSection section);
    void SearchField1_TextChanged();
    bool Label1_MouseDown();
    void Label1_MouseUp();
    void bindEditItems();
    QSize windowSize(QSize contentSize) const;
    void keepFocusInSight();
    void holdSelection(const QEvent *event);
    void restoreSelection();
    bool closeOnEscape(QMenu *menu, const QEvent *event);

    WindowRegistry &m_windows;
    QListWidget *m_languageList;
    QPushButton *m_prefBut;
    QPushButton *m_apiBut;
    QPushButton *m_resourcesBut;
    QPushButton *m_topicsBut;
    QListWidget *m_menuBox;
    QLineEdit *m_searchField;
    QLabel *m_label;
    QPushButton *m_startBut;
    QMetaObject::Connection m_focusWatch;
    // The control that had the focus last, apart from the menu bar; the Edit items follow it.
    QPointer<QWidget> m_lastControl;
    QList<std::pair<QWidget *, Qt::FocusPolicy>> m_focusPolicies;
    std::pair<int, int> m_heldSelection; // start and length
};
