// The OK/Cancel row of the small dialogs: names, default, order, and how each button closes its dialog.
#include "DialogTestSupport.h"

#include "dialogs/AboutBox.h"
#include "dialogs/AddBorderDialog.h"
#include "dialogs/AutoRotateDialog.h"
#include "dialogs/ConvertVideoDialog.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/MultishowSlideshowDialog.h"
#include "dialogs/RotateDialog.h"
#include "dialogs/ScannerSettingsDialog.h"
#include "dialogs/WarningDialog.h"
#include "platform/Dialogs.h"
#include "utility/widgets/BitBtn.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace vtl::test {
namespace {

// A dialog whose accept() and reject() are its own, as the dialogs that check or store on closing.
class TCountingDialog : public QDialog
{
public:
    // The counts tell whether a button closed the dialog through accept() or reject() or set the
    // result another way, which the result alone cannot show.
    int Accepts = 0;
    int Rejects = 0;
    void accept() override
    {
        ++Accepts;
        QDialog::accept();
    }
    void reject() override
    {
        ++Rejects;
        QDialog::reject();
    }
};

enum class TPress
{
    OK,
    Cancel
};

// One press of one button in a row built with the given closing mode and OK result, and what has
// to come of it.
struct TClosingCase
{
    const char *Name;
    TRowClosing Closing;
    // With mrNone the OK button does not close the dialog and leaves that to a click handler.
    int OKResult;
    TPress Press;
    bool Closes;
    // Not looked at when Closes is false; the test then expects the result it set beforehand.
    int Result; // the dialog's result when it closes
    int Accepts;
    int Rejects;
};

class DialogButtonsClosingTest : public ::testing::TestWithParam<TClosingCase>
{};

// Builds the row as the case asks, presses one button and compares visibility, result and the two
// counts.
TEST_P(DialogButtonsClosingTest, EachButtonClosesTheDialogAsAsked)
{
    const TClosingCase &c = GetParam();
    TCountingDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    // The call returns the row's layout and sets ok and cancel to the buttons it made.
    layout->addLayout(CreateOKCancelRow(&dialog, ok, cancel, {.Closing = c.Closing, .OKResult = c.OKResult}));
    // No case closes with -1, so finding it afterwards proves that the press left the result
    // alone. It holds because show(), unlike exec(), does not reset the result.
    dialog.setResult(-1);
    dialog.show();
    ASSERT_TRUE(dialog.isVisible());

    (c.Press == TPress::OK ? ok : cancel)->click();

    EXPECT_EQ(!dialog.isVisible(), c.Closes);
    EXPECT_EQ(dialog.result(), c.Closes ? c.Result : -1);
    EXPECT_EQ(dialog.Accepts, c.Accepts);
    EXPECT_EQ(dialog.Rejects, c.Rejects);
}

// ModalResults closes with the button's result and never calls accept() or reject(), so both
// counts stay 0. AcceptReject goes through them: OK gives one accept, Cancel one reject. An OK
// result of mrNone disables only the closing by OK; in the last case Cancel still rejects. The
// names become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogButtonsClosingTest,
    ::testing::Values(
        TClosingCase{"ResultOK", TRowClosing::ModalResults, mrOk, TPress::OK, true, mrOk, 0, 0},
        TClosingCase{"ResultCancel", TRowClosing::ModalResults, mrOk, TPress::Cancel, true, mrCancel, 0, 0},
        TClosingCase{"ResultOKLeftToHandler", TRowClosing::ModalResults, mrNone, TPress::OK, false, 0, 0, 0},
        TClosingCase{"AcceptOK", TRowClosing::AcceptReject, mrOk, TPress::OK, true, QDialog::Accepted, 1, 0},
        TClosingCase{"RejectCancel", TRowClosing::AcceptReject, mrOk, TPress::Cancel, true, QDialog::Rejected,
                     0, 1},
        TClosingCase{"AcceptOKLeftToHandler", TRowClosing::AcceptReject, mrNone, TPress::OK, false, 0, 0, 0},
        TClosingCase{"RejectCancelBesideHandler", TRowClosing::AcceptReject, mrNone, TPress::Cancel, true,
                     QDialog::Rejected, 0, 1}),
    [](const ::testing::TestParamInfo<TClosingCase> &info) { return std::string(info.param.Name); });

// Checks the row's object names, captions, default button and order, and then that Enter reaches
// OK.
TEST(DialogButtonsTest, RowHoldsNamedButtonsAfterTheLeadingWidgetWithOKTheDefault)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    auto *leading = new QPushButton(QStringLiteral("Other..."), &dialog);
    TsitBitBtn *ok = nullptr;
    TsitBitBtn *cancel = nullptr;
    QHBoxLayout *row = CreateOKCancelRow(
        &dialog, ok, cancel,
        {.OKName = QStringLiteral("OKbtn"), .CancelName = QStringLiteral("Cancelbtn"), .Leading = leading});
    layout->addLayout(row);

    // Looked up by object name, which must lead to the same buttons that the call handed back.
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("OKbtn")), ok);
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("Cancelbtn")), cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    // The leading widget at the left, the stretch, then OK and Cancel.
    ASSERT_EQ(row->count(), 4);
    EXPECT_EQ(row->itemAt(0)->widget(), leading);
    // spacerItem() is null for an item that holds a widget, so this tells the stretch from a
    // button.
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(2)->widget(), ok);
    EXPECT_EQ(row->itemAt(3)->widget(), cancel);

    // Enter in a field presses the default button.
    dialog.show();
    // A line edit does not use up the Return key; it passes on to the dialog, which clicks its
    // default button.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
}

// Follows the tab order from the title edit and keeps only the push buttons, so other fields may
// come between without upsetting the test.
TEST(DialogButtonsTest, SlideshowSettingsTabsFromTheTitleToOKCancelAndHelp)
{
    TdlgMultishowSlideshow dialog;
    dialog.show();
    QList<QWidget *> chain;
    // The focus chain is a ring, so the walk ends when it is back at the title edit.
    for (QWidget *w = dialog.edtTitle->nextInFocusChain(); w != dialog.edtTitle; w = w->nextInFocusChain())
        if (qobject_cast<QPushButton *>(w))
            chain << w;
    // Also guards the three index accesses below.
    ASSERT_EQ(chain.size(), 3);
    EXPECT_EQ(chain[0], dialog.btnOK);
    EXPECT_EQ(chain[1], dialog.btnCancel);
    EXPECT_EQ(chain[2], dialog.btnHelp);
    EXPECT_TRUE(dialog.btnOK->isDefault());
}

// Small dialogs are wide enough for the window manager to show their whole title.
TEST(DialogTitles, SmallDialogsShowTheirWholeTitle)
{
    TAddBorderDialog border(nullptr, QString(), QString());
    TdlgScannerSettings scanner(TScannerChoices{}, TScanSettings{});
    // The window manager draws the title in a font of its own, so the application's font in bold
    // serves as the measure.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The element type is spelled out because the two addresses have different types and would not
    // deduce to a common one.
    for (QDialog *dialog : std::initializer_list<QDialog *>{&border, &scanner}) {
        dialog->show();
        // A title that measures 150 pixels, for example, asks for a dialog at least 250 pixels
        // wide.
        const int title = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
        EXPECT_GE(dialog->width(), title + 100) << dialog->windowTitle().toStdString();
        dialog->hide();
    }
}

// The plain buttons of the dialogs (standard button rows and buttons captioned with a kind) show the
// kinds' glyphs as the program's own buttons do, and hide them with "Show images on buttons" off.
TEST(DialogButtonGlyphs, PlainKindButtonsShowTheKindsGlyphsWhileTheOptionIsOn)
{
    // Each case holds a function and not a finished dialog, so that a dialog is built only when
    // its turn comes, after the glyph option has been set below.
    const struct
    {
        const char *Dialog;
        std::function<std::unique_ptr<QDialog>()> Make;
        QStringList WithGlyph;    // the captions of the buttons that show a glyph
        QStringList WithoutGlyph; // buttons that name no kind
    } cases[] = {
        {"rotate",
         [] { return std::make_unique<TRotateDialog>(nullptr, QImage(), QColor(Qt::black), false); },
         {"OK", "Cancel"},
         {}},
        {"add border",
         [] { return std::make_unique<TAddBorderDialog>(nullptr, QString(), QString()); },
         {"OK", "Cancel"},
         {}},
        {"auto-rotate", [] { return std::make_unique<TdlgAutoRotate>(); }, {"OK", "Cancel"}, {}},
        {"about", [] { return std::make_unique<TdlgAboutBox>(); }, {"Close"}, {}},
        {"tip", [] { return std::make_unique<TdlgWarning>(); }, {"Close"}, {"<", ">"}},
        {"convert video", [] { return std::make_unique<TdlgConvertVideo>(); }, {"Cancel"}, {}},
    };
    // The option is shared by the whole program, so its value is kept here and put back at the
    // end.
    const bool wasHidden = ButtonGlyphsHidden();
    SetButtonGlyphsHidden(false);
    // Finds a button by its caption without the "&" of the shortcut key, or returns null when
    // there is none.
    const auto button = [](const QDialog &dialog, const QString &caption) -> QPushButton * {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text().remove(QLatin1Char('&')) == caption)
                return b;
        return nullptr;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dialog);
        const std::unique_ptr<QDialog> dialog = c.Make();
        dialog->show();
        for (const QString &caption : c.WithGlyph) {
            QPushButton *b = button(*dialog, caption);
            // Stops at a missing button before it is used. The loops further down look up the same
            // captions again and rely on this check.
            ASSERT_NE(b, nullptr) << caption.toStdString();
            EXPECT_FALSE(b->icon().isNull()) << caption.toStdString();
        }
        // The arrows of the tip dialog name no kind and must stay without a glyph even while the
        // option is on.
        for (const QString &caption : c.WithoutGlyph) {
            QPushButton *b = button(*dialog, caption);
            ASSERT_NE(b, nullptr) << caption.toStdString();
            EXPECT_TRUE(b->icon().isNull()) << caption.toStdString();
        }
        // Saves a picture of the dialog for looking at, only when the variable names a folder.
        if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
            (void)dialog->grab().save(qEnvironmentVariable("VTL_GRAB_FOLDER") + QStringLiteral("/Glyphs-") +
                                      QLatin1String(c.Dialog) + QStringLiteral(".png"));
        // The dialog is still shown here, so the change has to reach buttons that already exist
        // and not just new ones.
        SetButtonGlyphsHidden(true);
        for (const QString &caption : c.WithGlyph)
            EXPECT_TRUE(button(*dialog, caption)->icon().isNull()) << caption.toStdString();
        // The glyphs must come back as well, and the next dialog's first check needs the option
        // on.
        SetButtonGlyphsHidden(false);
        for (const QString &caption : c.WithGlyph)
            EXPECT_FALSE(button(*dialog, caption)->icon().isNull()) << caption.toStdString();
        dialog->hide();
    }
    // Message boxes keep their buttons plain.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Text"),
                    QMessageBox::Ok);
    // The option is on at this point, so the missing icon is due to the message box and not to
    // hidden glyphs.
    box.show();
    EXPECT_TRUE(box.button(QMessageBox::Ok)->icon().isNull());
    box.hide();
    SetButtonGlyphsHidden(wasHidden);
}

} // namespace
} // namespace vtl::test
