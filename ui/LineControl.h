#pragma once

#include <QWidget>

// A one-pixel black line between two points of its parent.
class LineControl final : public QWidget
{
public:
    LineControl(QPoint from, QPoint to, QWidget *parent);

    QRect span() const { return QRect(m_from, m_to).normalized(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
};
