/*
 * Edits a text or DVD button of a page live: each change in a control goes to the object at once,
 * so OK only has to close the dialog, while Cancel has to undo. Load copies the object into the
 * controls and creates FEdit, the style edit that later applies and cancels changes. Style
 * controls then go through StyleChanged, and text goes from edtText through TextChanged. Both may
 * refit the object and redraw the sample. FLoading keeps the handlers from writing to the object
 * while the controls are filled or the edit is being undone.
 */
#include "dialogs/TextObjectDialog.h"

#include "dialogs/NamedWidget.h"
#include "editor/SessionFolders.h"
#include "model/Globals.h"
#include "output/widgets/MMDisplay2.h"
#include "pages/PageObjectRules.h"
#include "pages/widgets/PageEditFrame.h"
#include "platform/Dialogs.h"
#include "utility/AviResource.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/FontComboBox.h"
#include "utility/widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vtl {

namespace {

// The text that shows the hidden laugh button (any case).
const QString LaughText = QStringLiteral("laugh");

// The main window's pictures of the slideshow entries and of the alignments (left, centre, right).
constexpr int SlideshowImage = 31;
constexpr int ExitImage = 53;
constexpr int PlayAllImage = 81;
// The pictures for left, centre and right must follow each other from here: the constructor adds
// the list position, giving 101, 102 and 103.
constexpr int AlignLeftImage = 101;

} // namespace

// Gives the caption a button gets for an entry of the form "number: title". "3: Holiday" gives
// "Holiday", and the entries numbered -1 and -2 give fixed words. Only the first separator is cut,
// so "3: Rome: day 1" gives "Rome: day 1"; an entry without a separator is returned whole.
QString SlideshowEntryText(const QString &entry)
{
    if (entry.startsWith(QStringLiteral("-1: ")))
        return QStringLiteral("Play All");
    if (entry.startsWith(QStringLiteral("-2: ")))
        return QStringLiteral("Exit");
    const qsizetype colon = entry.indexOf(QStringLiteral(": "));
    return colon < 0 ? entry : entry.mid(colon + 2);
}

// Reads the number before the first separator: "3: Holiday" gives 3 and "-2: " gives -2. Text that
// is no number gives -1, the same link as the play-all entry.
int SlideshowEntryLink(const QString &entry)
{
    bool ok = false;
    const int n = entry.section(QStringLiteral(": "), 0, 0).trimmed().toInt(&ok);
    return ok ? n : -1;
}

TdlgInsertText::TdlgInsertText(TVtlLabelControl &object, TfrmTitlePageEditor_EditFrame &frame,
                               const TTextDialogRequest &request, QWidget *parent)
    : QDialog(parent)
    , FObject(object)
    , FFrame(frame)
    , FRequest(request)
{
    setObjectName(QStringLiteral("dlgInsertText"));
    setWindowTitle(request.ButtonMode
                       ? (request.Adding ? QStringLiteral("Add Button") : QStringLiteral("Edit Button"))
                       : (request.Adding ? QStringLiteral("Add Text") : QStringLiteral("Edit Text")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    edtText = Named(new QComboBox(this), "edtText");
    edtText->setEditable(true);
    edtText->addItems(request.TextChoices);
    edtText->setToolTip(QStringLiteral("The text to add.  Insert // to break the text onto a new line"));
    memMultiLineEdit = Named(new QPlainTextEdit(this), "memMultiLineEdit");
    memMultiLineEdit->setFixedHeight(memMultiLineEdit->fontMetrics().lineSpacing() * 4 + 12);
    memMultiLineEdit->hide();
    // The one-line box or the multi-line editor, with the switch between them beside (texts only).
    auto *textRow = new QHBoxLayout;
    auto *textStack = new QVBoxLayout;
    textStack->addWidget(edtText);
    textStack->addWidget(memMultiLineEdit);
    textRow->addLayout(textStack, 1);
    chkMultiLine = Named(new QCheckBox(QStringLiteral("Multi-line"), this), "chkMultiLine");
    chkMultiLine->setVisible(!request.ButtonMode);
    textRow->addWidget(chkMultiLine, 0, Qt::AlignTop);
    form->addRow(QStringLiteral("Text:"), textRow);
    if (request.ButtonMode) {
        // This list, like chkAllButtons below, is created only in button mode and stays null for
        // texts, so later code must test it before use.
        cmbDvdButtonSlideshowIndex = Named(new QComboBox(this), "cmbDvdButtonSlideshowIndex");
        // Each entry beside the main window's picture of its kind: play all, exit, a slideshow.
        for (const QString &entry : request.SlideshowEntries) {
            const int link = SlideshowEntryLink(entry);
            // The visible text is reworded, for example "3: Holiday" to "3. Holiday", so the
            // original entry is kept as item data. Load and SlideshowChosen depend on that form.
            cmbDvdButtonSlideshowIndex->addItem(
                MainImageListIcon(link == -1   ? PlayAllImage
                                  : link == -2 ? ExitImage
                                               : SlideshowImage),
                link == -1   ? QStringLiteral("Play All Slideshows")
                : link == -2 ? QStringLiteral("Exit Slideshow Viewer (PC slideshows only)")
                             : QString(entry).replace(QStringLiteral(": "), QStringLiteral(". ")),
                entry);
        }
        form->addRow(QStringLiteral("Show Slideshow:"), cmbDvdButtonSlideshowIndex);
    }
    cmbFonts = Named(new TExFontComboBox(this), "cmbFonts");
    form->addRow(QStringLiteral("Font:"), cmbFonts);
    sedtFontSize = Named(new QSpinBox(this), "sedtFontSize");
    sedtFontSize->setRange(1, 1000);
    form->addRow(QStringLiteral("Size:"), sedtFontSize);
    auto *styles = new QHBoxLayout;
    chkBold = Named(new QCheckBox(QStringLiteral("Bold"), this), "chkBold");
    chkItalic = Named(new QCheckBox(QStringLiteral("Italic"), this), "chkItalic");
    chkUnderline = Named(new QCheckBox(QStringLiteral("Underline"), this), "chkUnderline");
    styles->addWidget(chkBold);
    styles->addWidget(chkItalic);
    styles->addWidget(chkUnderline);
    form->addRow(styles);
    cmbColor = Named(new TColorComboBox(this), "cmbColor");
    form->addRow(QStringLiteral("Color:"), cmbColor);
    cmbBGColor = Named(new TColorComboBox(this), "cmbBGColor");
    // "None" leaves the text's background transparent.
    cmbBGColor->AddNoneItem();
    form->addRow(QStringLiteral("Background:"), cmbBGColor);
    cmbAlignment = Named(new QComboBox(this), "cmbAlignment");
    // Each alignment beside its picture (the main window's images from the first alignment's on).
    const QStringList alignments = {QStringLiteral("Left"), QStringLiteral("Center"),
                                    QStringLiteral("Right")};
    for (int i = 0; i < alignments.size(); ++i)
        cmbAlignment->addItem(MainImageListIcon(AlignLeftImage + i), alignments.at(i));
    form->addRow(QStringLiteral("Alignment:"), cmbAlignment);
    chkLockCenter = Named(new QCheckBox(QStringLiteral("Lock to center of frame"), this), "chkLockCenter");
    form->addRow(chkLockCenter);
    cmbCaptionShadowStyle = Named(new QComboBox(this), "cmbCaptionShadowStyle");
    cmbCaptionShadowStyle->addItems(
        {QStringLiteral("None"), QStringLiteral("Shadow"), QStringLiteral("Border")});
    form->addRow(QStringLiteral("Shadow:"), cmbCaptionShadowStyle);
    cmbCaptionShadowColor = Named(new TColorComboBox(this), "cmbCaptionShadowColor");
    form->addRow(QStringLiteral("Shadow color:"), cmbCaptionShadowColor);
    spnTextRotation = Named(new QSpinBox(this), "spnTextRotation");
    spnTextRotation->setRange(-360, 360);
    spnTextRotation->setSingleStep(5);
    lblRotation = Named(new QLabel(QStringLiteral("Rotation:"), this), "lblRotation");
    form->addRow(lblRotation, spnTextRotation);
    lblSample = Named(new QLabel(this), "lblSample");
    lblSample->setFixedSize(360, 90);
    lblSample->setFrameShape(QFrame::StyledPanel);
    form->addRow(QStringLiteral("Sample"), lblSample);
    if (request.ButtonMode) {
        auto *style = Named(new QPushButton(QStringLiteral("DVD Button Style..."), this), "btnButtonStyle");
        form->addRow(style);
        connect(style, &QPushButton::clicked, this, [this] {
            // The command is optional. After it has run, the sample is redrawn because
            // UpdateSample takes the button style from the object's label.
            if (!FRequest.ButtonStyleCommand) {
                MessageDlg(QStringLiteral("Button click error"), TMsgDlgType::mtError, mbOK);
                return;
            }
            FRequest.ButtonStyleCommand(this);
            UpdateSample();
        });
        chkAllButtons =
            Named(new QCheckBox(QStringLiteral("Use these options for all DVD buttons in this menu"), this),
                  "chkAllButtons");
        chkAllButtons->setChecked(AppSettings().SetStyleForAllDVDButtons);
        form->addRow(chkAllButtons);
    }
    auto *row = new QHBoxLayout;
    btnLaugh = Named(new QPushButton(QStringLiteral("Laugh!!!"), this), "btnLaugh");
    btnLaugh->hide();
    row->addWidget(btnLaugh);
    mmLaugh = Named(new TMMDisplay2(this), "mmLaugh");
    mmLaugh->hide();
    // A laugh that cannot play stays silent.
    mmLaugh->OnLoadError = [](const QString &) {};
    connect(btnLaugh, &QPushButton::clicked, this, &TdlgInsertText::PlayLaugh);
    row->addStretch();
    auto *ok = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load runs before the change signals below are connected, so filling the controls does not
    // write back to the object. Its effects on other controls must therefore be set explicitly.
    Load();
    // The text's own rules (rotation only on one line, the laugh) hold from the start.
    TextChanged(edtText->currentText());

    connect(edtText, &QComboBox::currentTextChanged, this, &TdlgInsertText::TextChanged);
    connect(chkMultiLine, &QCheckBox::toggled, this, [this](bool on) { ShowMultiLine(on); });
    // The multi-line editor does not write to the object itself. It puts its text into edtText,
    // with "one" and "two" on separate lines becoming "one//two", and TextChanged does the rest.
    // The visibility test keeps a hidden editor from overwriting the one-line text.
    connect(memMultiLineEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (memMultiLineEdit->isVisible())
            edtText->setEditText(memMultiLineEdit->toPlainText().replace(u'\n', QStringLiteral("//")));
    });
    // True asks StyleChanged to refit the object, since font, size and style change the space the
    // text takes. The colour, shadow and rotation handlers pass false and keep the object's size.
    for (QCheckBox *box : {chkBold, chkItalic, chkUnderline})
        connect(box, &QCheckBox::toggled, this, [this] { StyleChanged(true); });
    connect(cmbFonts, &QComboBox::currentIndexChanged, this, [this] { StyleChanged(true); });
    connect(sedtFontSize, &QSpinBox::valueChanged, this, [this] { StyleChanged(true); });
    for (TColorComboBox *box : {cmbColor, cmbBGColor, cmbCaptionShadowColor})
        connect(box, &TColorComboBox::OnChange, this, [this] { StyleChanged(false); });
    connect(cmbCaptionShadowStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        cmbCaptionShadowColor->setEnabled(index > 0);
        StyleChanged(false);
    });
    connect(spnTextRotation, &QSpinBox::valueChanged, this, [this] {
        StyleChanged(false);
        // The tip is for a rotation changed while the dialog is on screen, in button mode, and
        // when the caller supplied a tip function.
        if (!FLoading && FRequest.ButtonMode && isVisible() && FRequest.UsageTip)
            FRequest.UsageTip(
                13,
                QStringLiteral("Rotated text may not display correct with all DVD button types.  "
                               "Click \"DVD Button Style\" to choose a different button type."),
                QStringLiteral("Rotated DVD Buttons"));
    });
    connect(cmbAlignment, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FLoading)
            return;
        // Positions 0 and 2 are left and right; anything else, including no selection, counts as
        // centre.
        FObject.Label().Alignment = index == 0 ? taLeftJustify : index == 2 ? taRightJustify : taCenter;
        FObject.update();
        UpdateSample();
    });
    connect(chkLockCenter, &QCheckBox::toggled, this, [this](bool on) {
        if (FLoading)
            return;
        // The lock is stored as a fixed text in the object's Hint, which Load compares to restore
        // the check box. Only the horizontal position is centred: a 200-pixel object in a
        // 640-pixel frame moves to x = 220. Clearing the box leaves the object where it is.
        FObject.Hint = on ? QString::fromUtf16(CentreLockHint) : QString();
        if (on)
            FObject.move((FFrame.width() - FObject.width()) / 2, FObject.y());
    });
    if (chkAllButtons)
        connect(chkAllButtons, &QCheckBox::toggled, this, [this](bool on) {
            // The application setting follows the box at once. Ticking then applies the current
            // style with the other buttons included, and clearing asks FEdit to put those buttons
            // back.
            AppSettings().SetStyleForAllDVDButtons = on;
            if (FLoading)
                return;
            if (on)
                FEdit->Apply(ControlStyle(), true);
            else
                FEdit->RestoreOtherButtons();
        });
    if (cmbDvdButtonSlideshowIndex)
        connect(cmbDvdButtonSlideshowIndex, &QComboBox::currentIndexChanged, this,
                &TdlgInsertText::SlideshowChosen);
}

TdlgInsertText::~TdlgInsertText() = default;

void TdlgInsertText::Load()
{
    FLoading = true;
    TVtlLabel &label = FObject.Label();
    // Collects the labels of the frame's DVD buttons for the "all buttons" option. FEdit is given
    // plain pointers, so these controls must outlive the dialog.
    std::vector<TVtlLabel *> buttons;
    for (TPageObjectControl *o : FFrame.CollectPageObjects(false))
        if (auto *l = dynamic_cast<TVtlLabelControl *>(o); l && l->Label().LabelType() == pltDVDButton)
            buttons.push_back(&l->Label());
    FEdit = std::make_unique<TLabelStyleEdit>(label, buttons);
    // The Hint is saved separately, because reject puts it back itself after cancelling the style
    // edit.
    FSavedHint = FObject.Hint;
    edtText->setEditText(label.CaptionRaw());
    memMultiLineEdit->setPlainText(
        QString(label.Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A text that already has line breaks opens in the multi-line editor. The check box signal is
    // not connected yet, so ShowMultiLine is called directly.
    if (!FRequest.ButtonMode && label.CaptionRaw().contains(QStringLiteral("//"))) {
        chkMultiLine->setChecked(true);
        ShowMultiLine(true);
    }
    cmbColor->SetColorValue(label.FontColor);
    cmbBGColor->SetColorValue(label.BackgroundColor());
    cmbFonts->ShowFontName(label.Font.family());
    // QFont reports a point size of -1 when the size was set in pixels; the spin box starts at 1.
    sedtFontSize->setValue(std::max(1, label.Font.pointSize()));
    chkBold->setChecked(label.Font.bold());
    chkItalic->setChecked(label.Font.italic());
    chkUnderline->setChecked(label.Font.underline());
    cmbAlignment->setCurrentIndex(label.Alignment == taLeftJustify    ? 0
                                  : label.Alignment == taRightJustify ? 2
                                                                      : 1);
    chkLockCenter->setChecked(FObject.Hint == QStringView(CentreLockHint));
    spnTextRotation->setValue(label.TextAngle());
    // The list positions must match the values of TShadowStyle, since ControlStyle casts the
    // position back.
    cmbCaptionShadowStyle->setCurrentIndex(static_cast<int>(label.TextShadowStyle()));
    cmbCaptionShadowColor->SetColorValue(label.TextShadowColor());
    cmbCaptionShadowColor->setEnabled(label.TextShadowStyle() != _tssNoShadow);
    if (cmbDvdButtonSlideshowIndex) {
        int found = -1;
        // The separator is part of the prefix, so link 1 finds "1: " but not "10: ". If no entry
        // matches, the list is left without a selection.
        const QString prefix = QString::number(label.DVDButtonLinkIndex) + QStringLiteral(": ");
        for (int i = 0; i < cmbDvdButtonSlideshowIndex->count() && found < 0; ++i)
            if (cmbDvdButtonSlideshowIndex->itemData(i).toString().startsWith(prefix))
                found = i;
        cmbDvdButtonSlideshowIndex->setCurrentIndex(found);
    }
    FLoading = false;
    UpdateSample();
}

void TdlgInsertText::ShowMultiLine(bool on)
{
    edtText->setVisible(!on);
    memMultiLineEdit->setVisible(on);
    // The focus matters beyond comfort: TextChanged leaves the editor's content alone while it has
    // the focus.
    if (on)
        memMultiLineEdit->setFocus();
}

void TdlgInsertText::UpdateSample()
{
    // The sample is the object's own kind (a button with the menu's button style) in the chosen
    // style, drawn as the page draws it but never fitted.
    const TVtlLabel &label = FObject.Label();
    // The sample is drawn from a temporary label, so the centred layout and alignment used here do
    // not touch the edited object.
    TVtlLabel sample;
    sample.SetLabelType(label.LabelType());
    sample.SetDVDButtonStyle(label.ButtonStyle());
    sample.SetDVDButtonEnabled(label.DVDButtonEnabled());
    sample.SetDVDButtonActive(true);
    ApplyLabelStyle(sample, ControlStyle());
    sample.Layout = tlCenter;
    sample.WordWrap = label.LabelType() != pltDVDButton;
    sample.Caption = label.Caption;
    sample.Bounds = QRect(QPoint(0, 0), lblSample->contentsRect().size());
    const TAlignment chosen = cmbAlignment->currentIndex() == 0   ? taLeftJustify
                              : cmbAlignment->currentIndex() == 2 ? taRightJustify
                                                                  : taCenter;
    // Text wider than the sample is drawn from the left so that its beginning stays visible. The
    // style, caption and bounds must be set before this line, because the text is measured with
    // them.
    sample.Alignment = sample.GetTextExtent().width() <= sample.Bounds.width() ? chosen : taLeftJustify;
    QPixmap picture(sample.Bounds.size());
    picture.fill(palette().color(QPalette::Window));
    QPainter painter(&picture);
    sample.Paint(painter);
    painter.end();
    lblSample->setPixmap(picture);
}

TLabelStyle TdlgInsertText::ControlStyle() const
{
    // Starting from the label's current style keeps the values that no control here sets.
    TLabelStyle s = CaptureLabelStyle(FObject.Label());
    // A new font is built from the family alone, then given size, bold, italic and underline. An
    // empty name in the box keeps the label's present family.
    s.Font = QFont(cmbFonts->FontName().isEmpty() ? s.Font.family() : cmbFonts->FontName());
    s.Font.setPointSize(sedtFontSize->value());
    s.Font.setBold(chkBold->isChecked());
    s.Font.setItalic(chkItalic->isChecked());
    s.Font.setUnderline(chkUnderline->isChecked());
    s.FontColor = cmbColor->ColorValue();
    s.BackgroundColor = cmbBGColor->ColorValue();
    s.Shadow = static_cast<TShadowStyle>(std::max(0, cmbCaptionShadowStyle->currentIndex()));
    s.ShadowColor = cmbCaptionShadowColor->ColorValue();
    // Rotation is disabled for text with line breaks and then counts as 0. The spin box keeps its
    // number, which applies again once the text is back on one line.
    s.Angle = spnTextRotation->isEnabled() ? spnTextRotation->value() : 0;
    return s;
}

void TdlgInsertText::StyleChanged(bool resize)
{
    if (FLoading)
        return;
    const TLabelStyle style = ControlStyle();
    // An unchanged style needs no work, except when all buttons are to follow: the others may
    // still differ from this one, so the style is applied anyway.
    if (style == CaptureLabelStyle(FObject.Label()) && !(chkAllButtons && chkAllButtons->isChecked()))
        return;
    FEdit->Apply(style, chkAllButtons && chkAllButtons->isChecked());
    if (resize)
        Fit();
    UpdateSample();
    FFrame.update();
}

// Receives every change of edtText, whether typed, copied from the multi-line editor or set by
// SlideshowChosen. The rules for the laugh button and the rotation come first, so they also hold
// on the constructor's direct call, where the text itself has not changed.
void TdlgInsertText::TextChanged(const QString &text)
{
    btnLaugh->setVisible(text.compare(LaughText, Qt::CaseInsensitive) == 0);
    const bool multi = text.contains(QStringLiteral("//"));
    spnTextRotation->setEnabled(!multi);
    lblRotation->setEnabled(!multi);
    if (FLoading || FObject.Label().CaptionRaw() == text)
        return;
    FObject.Label().SetCaptionRaw(text);
    // While the user types in the editor, that editor is the source of the text, and replacing its
    // content would reset the cursor. Otherwise it is brought up to date with its signals blocked,
    // so the change does not come back through edtText.
    if (!memMultiLineEdit->hasFocus()) {
        const QSignalBlocker quiet(memMultiLineEdit);
        memMultiLineEdit->setPlainText(
            QString(FObject.Label().Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    Fit();
    UpdateSample();
}

void TdlgInsertText::PlayLaugh()
{
    const QString sound =
        IncludeTrailingSlash(TSessionFolders::GetProgramFolder()) + QStringLiteral("kvtl.qdl");
    const QString copy = IncludeTrailingSlash(GetTempFolder()) + QStringLiteral("~dj_laugh.mp3");
    // Playback stops before the old copy is removed, so that the player no longer uses the file.
    // The removal is needed because QFile::copy does not overwrite an existing file; if copying
    // fails, nothing is played.
    mmLaugh->Stop();
    QFile::remove(copy);
    if (!QFile::copy(sound, copy))
        return;
    mmLaugh->PlayFile(copy);
}

void TdlgInsertText::SlideshowChosen(int index)
{
    if (FLoading || index < 0)
        return;
    const QString entry = cmbDvdButtonSlideshowIndex->itemData(index).toString();
    const QString text = SlideshowEntryText(entry);
    const QString current = edtText->currentText();
    // Replaces the text only when it is empty or was put there by an earlier choice. After "1:
    // Rome" has filled in "Rome", choosing "2: Paris" changes it to "Paris", but a typed "Click
    // here" stays.
    if (current.isEmpty() || current.compare(FLastAutomaticText, Qt::CaseInsensitive) == 0) {
        FLastAutomaticText = text;
        edtText->setEditText(text);
    } else if (current.compare(text, Qt::CaseInsensitive) == 0) {
        // Typed text that equals the title is treated as automatic from now on, so the next choice
        // replaces it.
        FLastAutomaticText = text;
    }
    // The link follows the chosen entry even when the caption was kept.
    FObject.Label().DVDButtonLinkIndex = SlideshowEntryLink(entry);
}

// Sizes the object to its text from its present position, then keeps it inside the frame. The
// label's bounds are taken from the control first, because the page may have placed it elsewhere.
void TdlgInsertText::Fit()
{
    TVtlLabel &label = FObject.Label();
    label.WordWrap = label.LabelType() != pltDVDButton;
    label.Bounds = FObject.geometry();
    label.AdjustBoundsToText(true);
    QRect r = label.Bounds;
    // The width is limited to the room right of the object: at x = 500 in a 640-pixel frame, a
    // 200-pixel text is cut to 140. Centring applies only when the width did not have to be cut.
    const int roomRight = FFrame.width() - r.left();
    if (r.width() > roomRight)
        r.setWidth(roomRight);
    else if (chkLockCenter->isChecked())
        r.moveLeft((FFrame.width() - r.width()) / 2);
    const int roomBelow = FFrame.height() - r.top();
    if (r.height() > roomBelow)
        r.setHeight(roomBelow);
    FObject.setGeometry(r);
}

void TdlgInsertText::accept()
{
    // Text of spaces alone counts as empty. The dialog then stays open with the changes made so
    // far.
    if (edtText->currentText().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("You have not specified any text."), TMsgDlgType::mtInformation, mbOK);
        return;
    }
    QDialog::accept();
}

void TdlgInsertText::reject()
{
    // Set first, so that control signals during the undo are not applied to the object again.
    // Escape and closing the window also come through here.
    FLoading = true;
    FEdit->Cancel();
    FObject.Hint = FSavedHint;
    // This must follow FEdit->Cancel, because the control's geometry is taken from the label's
    // bounds as they stand after the undo.
    FObject.setGeometry(FObject.Label().Bounds);
    FFrame.update();
    QDialog::reject();
}

bool RunTextDialog(TVtlLabelControl &object, TfrmTitlePageEditor_EditFrame &frame,
                   const TTextDialogRequest &request, QWidget *parent)
{
    // The object is changed while the dialog runs, not when it returns. True means that the
    // changes were kept, false that reject has undone the edit.
    TdlgInsertText dialog(object, frame, request, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vtl
