#include "LineControl.h"

#include <QPainter>

LineControl::LineControl(QPoint from, QPoint to, QWidget *parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    const QPoint origin = span().topLeft();
    painter.drawLine(m_from - origin, m_to - origin);
}
