// "Advanced Project Transition Options": the word transition's font box is the program's font box, and
// the font the options come with is the one they leave with, installed under that name or not.
#include "dialogs/ProjectTransOptionsDialog.h"
#include "TestSupport.h"
#include "model/ProjectTypes.h"
#include "utility/widgets/FontComboBox.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

using namespace vtl;

namespace {

TEST(ProjectTransOptionsDialogTest, TheWordFontComesBackAsItWasGiven)
{
    TdlgProjectTransOptions dialog(nullptr);
    ASSERT_GT(dialog.cmbFonts->count(), 2);
    // A family of the list, the default face served by a metric-compatible family, and one that no
    // family serves.
    const QString listed = dialog.cmbFonts->itemText(2);
    for (const QString &font :
         {listed, DefaultWordTransitionFont, QStringLiteral("Arial"), QStringLiteral("No Such Family")}) {
        SCOPED_TRACE(font.toStdString());
        TTransitionOptions given;
        given.FontName = font;
        given.WordText = QStringLiteral("\"Hello\"");
        dialog.SetOptions(given);
        EXPECT_EQ(dialog.cmbFonts->FontName(), font);
        EXPECT_EQ(dialog.GetOptions().FontName, font);
    }
    // No font given: the default face.
    dialog.SetOptions({});
    EXPECT_EQ(dialog.GetOptions().FontName, DefaultWordTransitionFont);
}

TEST(ProjectTransOptionsDialogTest, TheFontListMarksScalableFontsAndDropsSixteenRows)
{
    TdlgProjectTransOptions dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, vtl::test::ConditionWaitMs));
    TExFontComboBox *box = dialog.cmbFonts;
    ASSERT_GT(box->count(), kFontDropDownCount);
    bool marked = false;
    for (int i = 0; i < box->count(); ++i)
        marked = marked || (box->ItemFlags(i) & kFontTrueType);
    EXPECT_TRUE(marked);
    QComboBox &combo = *box;
    combo.showPopup();
    QAbstractItemView *list = combo.view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, vtl::test::ConditionWaitMs));
    EXPECT_LE(list->viewport()->height(), kFontDropDownCount * list->sizeHintForRow(0));
    combo.hidePopup();
}

} // namespace
