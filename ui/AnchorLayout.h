#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <utility>

// Places each control at its stored position, relative to the window's design size. On resize a
// control keeps its distance to the edges it is anchored to: anchored to one of two opposite
// edges it moves with that edge, anchored to both it stretches, anchored to neither it stays.
class AnchorLayout final : public QLayout
{
public:
    explicit AnchorLayout(QWidget *parent, QSize designSize);
    ~AnchorLayout() override;

    void addControl(QWidget *control, QRect designRect, Qt::Edges anchors);

    // Makes a control named as in the window's design and places it.
    template <typename Control, typename... Args>
    Control *make(const char *name, QRect designRect, Qt::Edges anchors, Args &&...args)
    {
        auto *control = new Control(std::forward<Args>(args)...);
        control->setObjectName(QLatin1String(name));
        addControl(control, designRect, anchors);
        return control;
    }

    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override { return m_designSize; }
    QSize minimumSize() const override { return {0, 0}; }
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_controls.size()); }

private:
    struct Control {
        QLayoutItem *item;
        QRect designRect;
        Qt::Edges anchors;
    };

    QSize m_designSize;
    QList<Control> m_controls;
};
