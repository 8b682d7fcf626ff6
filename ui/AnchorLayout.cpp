#include "AnchorLayout.h"

#include <QWidget>

AnchorLayout::AnchorLayout(QWidget *parent, QSize designSize)
    : QLayout(parent)
    , m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchorLayout::~AnchorLayout()
{
    for (const Control &control : std::as_const(m_controls))
        delete control.item;
}

void AnchorLayout::addControl(QWidget *control, QRect designRect, Qt::Edges anchors)
{
    addChildWidget(control);
    m_controls.append({new QWidgetItem(control), designRect, anchors});
    control->setGeometry(designRect);
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    m_controls.append({item, item->geometry(), Qt::TopEdge | Qt::LeftEdge});
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_controls.size() ? m_controls[index].item : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    return index >= 0 && index < m_controls.size() ? m_controls.takeAt(index).item : nullptr;
}

namespace {

// One axis: where a control starts and how long it is, given how much the window grew.
std::pair<int, int> follow(int start, int length, int growth, bool nearEdge, bool farEdge)
{
    if (farEdge && nearEdge)
        return {start, length + growth};
    if (farEdge)
        return {start + growth, length};
    return {start, length};
}

} // namespace

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const int dx = rect.width() - m_designSize.width();
    const int dy = rect.height() - m_designSize.height();
    for (const Control &control : std::as_const(m_controls)) {
        const QRect &d = control.designRect;
        const auto [x, width]
            = follow(d.x(), d.width(), dx, control.anchors & Qt::LeftEdge, control.anchors & Qt::RightEdge);
        const auto [y, height]
            = follow(d.y(), d.height(), dy, control.anchors & Qt::TopEdge, control.anchors & Qt::BottomEdge);
        // Set the widget directly: stored positions may lie outside the window, which QLayoutItem would clamp.
        control.item->widget()->setGeometry(rect.x() + x, rect.y() + y, width, height);
    }
}
