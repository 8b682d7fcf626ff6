#include "WinQuorl.h"

#include "AnchorLayout.h"
#include "GuideSections.h"
#include "Menu.h"
#include "quorlLib.h"
#include "WindowFrame.h"
#include "WindowRegistry.h"
#include "winPref.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

constexpr Qt::Edges topRight = Qt::TopEdge | Qt::RightEdge;
constexpr Qt::Edges topRightBottom = Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

QListWidget *makeList(AnchorLayout *layout, const char *name, QRect rect)
{
    auto *list = layout->make<QListWidget>(name, rect, topRightBottom);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    return list;
}

QPushButton *makeButton(AnchorLayout *layout, const char *name, QRect rect, const char *caption)
{
    auto *button = layout->make<QPushButton>(name, rect, topRight, QLatin1String(caption));
    button->setAutoDefault(false);
    return button;
}

// The Edit items act on the search field while it is the window's focused control, and are disabled
// otherwise.
using EditCommand = void (*)(QLineEdit *);
// clang-format off
constexpr std::pair<const char *, EditCommand> editCommands[] = {
    {"EditUndo", [](QLineEdit *field) { field->undo(); }},
    {"EditCut", [](QLineEdit *field) { field->cut(); }},
    {"EditCopy", [](QLineEdit *field) { field->copy(); }},
    {"EditPaste", [](QLineEdit *field) { field->paste(); }},
    {"EditClear", [](QLineEdit *field) { if (field->hasSelectedText()) field->del(); }},
};
// clang-format on

void enableEditItems(bool enabled)
{
    for (const auto &command : editCommands)
        Menu::instance().item(QLatin1String(command.first))->setEnabled(enabled);
}

} // namespace

WinQuorl::WinQuorl(WindowRegistry &windows)
    : m_windows(windows)
{
    setObjectName(QStringLiteral("WinQuorl"));
    for (QMenu *menu : Menu::instance().menus())
        menuBar()->addMenu(menu);
    setWindowTitle(QStringLiteral("Zandrel"));
    WindowFrame{compactSize, {64, 64}, {550, 32000}, true}.apply(*this);

    auto *content = new QWidget;
    auto *layout = new AnchorLayout(content, compactSize);
    setCentralWidget(content);

    m_languageList = makeList(layout, "languageList", {0, 32, 185, 312});
    // The stored layout was made for list text 14 pixels high.
    QFont listFont = m_languageList->font();
    listFont.setPixelSize(14);
    m_languageList->setFont(listFont);
    m_prefBut = makeButton(layout, "PrefBut", {-61, 6, 41, 20}, "Pref");
    m_apiBut = makeButton(layout, "APIBut", {-320, 6, 55, 24}, "API");
    m_resourcesBut = makeButton(layout, "ResourcesBut", {-211, 6, 90, 24}, "Resources");
    m_topicsBut = makeButton(layout, "TopicsBut", {-272, 6, 69, 25}, "Topics");
    m_menuBox = makeList(layout, "MenuBox", {-320, 32, 300, 314});
    m_searchField = layout->make<QLineEdit>("SearchField1", QRect(24, 0, 155, 32), topRight);
    m_searchField->setClearButtonEnabled(true);
    m_label = layout->make<QLabel>("Label1", QRect(3, 5, 20, 18), topRight, QStringLiteral("<"));
    m_label->setAlignment(Qt::AlignCenter);
    m_startBut = makeButton(layout, "startBut", {-126, 6, 58, 25}, "Start");
    setContentSize(compactSize);

    QWidget *const tabOrder[] = {m_languageList, m_prefBut,     m_apiBut, m_resourcesBut, m_topicsBut,
                                 m_menuBox,      m_searchField, m_label,  m_startBut};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    for (QWidget *control : tabOrder)
        m_focusPolicies.append({control, control->focusPolicy()});
    keepFocusInSight();
    content->installEventFilter(this);
    // A palette is typed into at once.
    m_searchField->setFocus();
    m_lastControl = m_searchField;

    // Handlers are attached only now, so setting the controls up raises none of them.
    for (QListWidget *list : {m_languageList, m_menuBox})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { languageList_Change(list); });
    connect(m_prefBut, &QPushButton::clicked, this, &WinQuorl::PrefBut_Action);
    connect(m_apiBut, &QPushButton::clicked, this, [this] { listCategory(GuideSections::api); });
    connect(m_resourcesBut, &QPushButton::clicked, this, [this] { listCategory(GuideSections::resources); });
    connect(m_topicsBut, &QPushButton::clicked, this, [this] { listCategory(GuideSections::topics); });
    connect(m_startBut, &QPushButton::clicked, this, [this] { listCategory(GuideSections::start); });
    connect(m_searchField, &QLineEdit::textChanged, this, &WinQuorl::SearchField1_TextChanged);
    m_label->installEventFilter(this);
    m_searchField->installEventFilter(this);
    for (QMenu *menu : Menu::instance().menus())
        menu->installEventFilter(this);
    bindEditItems();
}

WinQuorl::~WinQuorl()
{
    // Focus moves while the base class tears the controls down; this part is gone by then.
    disconnect(m_focusWatch);
    for (QMenu *menu : Menu::instance().menus())
        menu->removeEventFilter(this);
    enableEditItems(false);
}

QSize WinQuorl::windowSize(QSize contentSize) const
{
    return {contentSize.width(), contentSize.height() + (menuWidget() ? menuWidget()->sizeHint().height() : 0)};
}

void WinQuorl::setContentSize(QSize size)
{
    resize(windowSize(size));
}

void WinQuorl::setResults(const QStringList &names)
{
    m_languageList->clear();
    m_languageList->addItems(names);
}

void WinQuorl::languageList_Change(QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    const QString text = selected.isEmpty() ? QString() : selected.first()->text();
    if (text.isEmpty())
        return;
    m_windows.pelk().wordLook(text);
}

void WinQuorl::PrefBut_Action()
{
    winPref *preferences = m_windows.preferencesWindow();
    preferences->show();
    preferences->raise();
    preferences->activateWindow();
}

void WinQuorl::listCategory(GuideSection section)
{
    const Dictionary &guide = m_windows.pelk().linksMisc;
    QStringList titles;
    for (qsizetype i = section.first; i <= qMin(section.last, guide.count() - 1); ++i)
        titles.append(guide.key(i));
    m_menuBox->clear();
    m_menuBox->addItems(titles);
}

void WinQuorl::SearchField1_TextChanged()
{
    quorlLib &library = m_windows.pelk();
    library.wChars = m_searchField->text();
    library.searchChar(library.wChars);
    m_windows.searchEdited();
}

bool WinQuorl::Label1_MouseDown()
{
    return true;
}

void WinQuorl::Label1_MouseUp()
{
    if (m_label->text() == QLatin1String("<")) {
        m_label->setText(QStringLiteral(">"));
        WindowFrame::resizeOnScreen(*this, {width() + paneWidth, height()});
    } else {
        m_label->setText(QStringLiteral("<"));
        WindowFrame::resizeOnScreen(*this, windowSize(compactSize));
    }
}

void WinQuorl::keepFocusInSight()
{
    // Tab must not land on a control that lies beyond the window's edges, where nothing shows it.
    const QRect visible = centralWidget()->rect();
    for (const auto &[control, policy] : std::as_const(m_focusPolicies)) {
        const bool inSight = visible.intersects(control->geometry());
        control->setFocusPolicy(inSight ? policy : Qt::NoFocus);
        if (!inSight && control != m_searchField && focusWidget() == control)
            m_searchField->setFocus(Qt::OtherFocusReason);
    }
}

void WinQuorl::holdSelection(const QEvent *event)
{
    // The field drops its selection when the menu bar takes the keyboard; the Edit items, which act
    // on it meanwhile, and the field, once it has the keyboard back, find it as it was.
    if (event->type() == QEvent::FocusOut) {
        if (static_cast<const QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason
            && m_searchField->hasSelectedText())
            m_heldSelection = {m_searchField->selectionStart(), m_searchField->selectionLength()};
    } else if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
        if (reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason)
            restoreSelection();
        m_heldSelection = {};
    }
}

void WinQuorl::restoreSelection()
{
    if (m_heldSelection.second > 0)
        m_searchField->setSelection(m_heldSelection.first, m_heldSelection.second);
    m_heldSelection = {};
}

bool WinQuorl::closeOnEscape(QMenu *menu, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<const QKeyEvent *>(event)->key() != Qt::Key_Escape
        || !isActiveWindow())
        return false;
    // Left alone, the menu bar keeps the keyboard after Escape and swallows what is typed next.
    menu->close();
    (m_lastControl ? m_lastControl.data() : m_searchField)->setFocus(Qt::PopupFocusReason);
    return true;
}

bool WinQuorl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        keepFocusInSight();
    else if (watched == m_searchField)
        holdSelection(event);
    else if (auto *menu = qobject_cast<QMenu *>(watched))
        return closeOnEscape(menu, event);
    else if (watched == m_label) {
        if (event->type() == QEvent::MouseButtonPress)
            return Label1_MouseDown();
        if (event->type() == QEvent::MouseButtonRelease) {
            Label1_MouseUp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void WinQuorl::bindEditItems()
{
    for (const auto &[name, command] : editCommands) {
        connect(Menu::instance().item(QLatin1String(name)), &QAction::triggered, this, [this, command = command] {
            if (m_lastControl == m_searchField) {
                restoreSelection();
                command(m_searchField);
            }
        });
    }
    // The menu bar takes the focus while the menus are worked by keyboard; that leaves the
    // window's control, and the items' target, as they were.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this && now != menuBar()) {
            m_lastControl = now;
            enableEditItems(now == m_searchField);
        }
    });
    enableEditItems(m_lastControl == m_searchField);
}
