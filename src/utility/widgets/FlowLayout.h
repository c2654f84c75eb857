// A layout that places its items in a row, left to right, and starts a new row where the next item no
// longer fits: a panel of several controls stays readable in a narrow window instead of squeezing each
// control below its own size. An item aligned right (setAlignment) moves with those after it to the
// right end of its row.
#pragma once

#include <QLayout>
#include <QList>

namespace vtl {

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    [[nodiscard]] QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    // One row of every item.
    [[nodiscard]] QSize sizeHint() const override;
    // The widest item: every item keeps at least its own size.
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (only measures when place is false); the height used.
    int Arrange(const QRect &rect, bool place) const;
    // The space between items: the layout's spacing, else the style's.
    [[nodiscard]] int Gap() const;

    QList<QLayoutItem *> FItems;
};

} // namespace vtl
