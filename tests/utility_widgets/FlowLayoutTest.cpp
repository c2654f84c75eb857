// The flow layout: one row while everything fits, more rows as the width shrinks, every item at its
// own size, and an item aligned right standing at the right end of its row.
#include "utility/widgets/FlowLayout.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

TEST(FlowLayoutTest, WrapsIntoRowsKeepingEachItemWhole)
{
    QWidget panel;
    auto *flow = new TFlowLayout(&panel);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    QList<QPushButton *> buttons;
    for (const QString &text : {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
        buttons << new QPushButton(text, &panel);
        flow->addWidget(buttons.back());
    }
    flow->setAlignment(buttons.back(), Qt::AlignRight);
    const QSize hint = buttons[0]->sizeHint();
    const int oneRow = flow->sizeHint().width();
    const struct
    {
        int Width;
        int Rows;
    } cases[] = {{oneRow, 1}, {oneRow + 100, 1}, {oneRow - 1, 2}, {flow->minimumSize().width(), 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Width);
        const int height = flow->heightForWidth(c.Width);
        flow->setGeometry(QRect(0, 0, c.Width, height));
        QList<int> rows;
        for (QPushButton *b : std::as_const(buttons)) {
            EXPECT_EQ(b->size(), b->sizeHint());
            EXPECT_LE(b->geometry().right(), c.Width - 1);
            if (!rows.contains(b->y()))
                rows << b->y();
        }
        EXPECT_EQ(rows.size(), c.Rows);
        EXPECT_GE(height, c.Rows * hint.height());
        // The right-aligned item ends at the right edge.
        EXPECT_EQ(buttons.back()->geometry().right(), c.Width - 1);
    }
}

} // namespace
