/*
 * Runs the dialog that converts an open program into another type and puts the result in a new
 * window. The constructor reads the stored settings for the source window, translates the texts
 * and then lets InitTypes name the input and fill the output list. Process gathers the controls
 * into a ConvertSettings, calls Convert on the source text, and hands the result to a window
 * obtained through the hooks. The arc mode and the two IJK flags live in the dialog itself,
 * because the Options dialog edits them and both the conversion and the saving read them.
 * Accepting and rejecting both end in done(), which stores the settings.
 */
#include "textops/qt/frmConvert.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "interp/TextLineSource.h"
#include "ncwords/ArcCenterMode.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"
#include "textops/Converter.h"
#include "textops/qt/frmConvertOptions.h"
#include "textops/qt/frmDisclaim.h"

using namespace textops;

namespace {

// Makes a one-character entry box. The parent owns the box, and the box owns its validator. The
// pattern also matches an empty box, so readers must go through Decimals(), which supplies a value
// for that case.
QLineEdit* DecimalsBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(1);
    box->setFixedWidth(28);
    // Only a digit can be typed; Backspace still works.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), box));
    return box;
}

} // namespace

// A null source leaves the dialog usable but empty: the settings, the translation and the output
// list are all skipped, and Process then just closes it.
TConvert::TConvert(TMDIChild* active, ConvertFrameHooks hooks, QWidget* owner)
    : QDialog(owner), source_(active), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("Convert"));
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("Convert CNC Program Types and Formats"));

    lblInputFormat = new QLabel(QStringLiteral("Input type:"), this);
    lblInputFormat->setObjectName(QStringLiteral("lblInputFormat"));
    lblAssumedInputFormat = new QLabel(this);
    lblAssumedInputFormat->setObjectName(QStringLiteral("lblAssumedInputFormat"));
    lblAssumedInputFormat->setFont(QFont(QStringLiteral("Arial"), 12));
    lblOutputFormat = new QLabel(QStringLiteral("Output type:"), this);
    lblOutputFormat->setObjectName(QStringLiteral("lblOutputFormat"));
    comboOutputFormat = new QComboBox(this);
    comboOutputFormat->setObjectName(QStringLiteral("comboOutputFormat"));
    lblDAss = new QLabel(QStringLiteral("Decimals to assume if input has no decimal point:"), this);
    lblDAss->setObjectName(QStringLiteral("lblDAss"));
    txtDAss = DecimalsBox(this, "txtDAss");
    lblDOut = new QLabel(QStringLiteral("Decimal positions desired in output file:"), this);
    lblDOut->setObjectName(QStringLiteral("lblDOut"));
    txtDOut = DecimalsBox(this, "txtDOut");
    ckComments = new QCheckBox(QStringLiteral("Include original blocks as comments"), this);
    ckComments->setObjectName(QStringLiteral("ckComments"));
    cmdOptions = new QPushButton(QStringLiteral("Options"), this);
    cmdOptions->setObjectName(QStringLiteral("cmdOptions"));
    // Stays off until InitTypes(1) finds G-code input, the one input type whose arc centers can be
    // read in several ways.
    cmdOptions->setEnabled(false);
    cmdProcess = new QPushButton(QStringLiteral("Process"), this);
    cmdProcess->setObjectName(QStringLiteral("cmdProcess"));
    cmdProcess->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(lblInputFormat, 0, 0);
    grid->addWidget(lblAssumedInputFormat, 0, 1, 1, 2);
    grid->addWidget(lblOutputFormat, 1, 0);
    grid->addWidget(comboOutputFormat, 1, 1, 1, 2);
    grid->addWidget(lblDAss, 2, 0, 1, 2);
    grid->addWidget(txtDAss, 2, 2);
    grid->addWidget(lblDOut, 3, 0, 1, 2);
    grid->addWidget(txtDOut, 3, 2);
    grid->addWidget(ckComments, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOptions);
    buttons->addStretch();
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    connect(cmdProcess, &QPushButton::clicked, this, &TConvert::cmdProcessClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOptions, &QPushButton::clicked, this, &TConvert::cmdOptionsClick);
    // Filling the list moves the index from -1 to 0, so this handler already runs during
    // construction. The decimals controls it touches must therefore exist before the list is
    // filled.
    connect(comboOutputFormat, &QComboBox::currentIndexChanged, this,
            [this] { comboOutputFormatPropertiesCloseUp(); });

    // English defaults, which Translate() overwrites where a language text exists. The position in
    // outputNames_ becomes the list index, and that index is passed on as the output type, so the
    // order must agree with the kOut constants.
    inputNames_[0] = QStringLiteral("G-Code");
    inputNames_[1] = QStringLiteral("Conversational CNC program");
    inputNames_[2] = QStringLiteral("APT CL format");
    inputNames_[3] = QStringLiteral("Unknown input format. Can not convert this file.");
    outputNames_[0] = QStringLiteral("G-Code, circle centers relative to circle start point");
    outputNames_[1] = QStringLiteral("G-Code, absolute circle/arc centers");
    outputNames_[2] = QStringLiteral("G-Code, arc radius defined by R-word");
    outputNames_[3] = QStringLiteral("APT CL format");
    outputNames_[4] = QStringLiteral("DXF file");
    outputNames_[5] = QStringLiteral("Conversational CNC program");

    if (!source_)
        return;
    const RegData::ConvertDlgValues v = source_->host().regData().GetConvertDlg(source_);
    arcCenterMode = v.arcStyle;
    ijkNotModalIn = v.ijkNotModalIn;
    ijkNotModalOut = v.ijkNotModalOut;
    // Must come before InitTypes, which copies the names into the label and the list; a later
    // translation would not reach them.
    if (LangLoaded())
        Translate();
    // True means the input type is unknown. Process is then disabled and the list is still empty,
    // so the count check below fills it.
    if (InitTypes(1))
        cmdProcess->setEnabled(false);
    else
        InitTypes(2);
    // Items that make no sense for the input are drawn in silver (they can
    // still be chosen).
    if (comboOutputFormat->count() == 0)
        InitTypes(2);
    const int type = source_->docType;
    for (int i = 0; i < comboOutputFormat->count(); ++i) {
        // APT CL input greys the APT CL entry, and conversational input greys the conversational
        // one. For an unknown input, every entry up to and including DXF is grey. G-code input
        // greys nothing, since one G-code arc style can be turned into another.
        const bool silver = (type == kDocAptCl && i == kOutAptCl) ||
                            (type == kDocConversational && i == kOutConversational) ||
                            (type != kDocGCode && type != kDocAptCl && type != kDocConversational && i <= kOutDxf);
        if (silver)
            comboOutputFormat->setItemData(i, QColor(192, 192, 192), Qt::ForegroundRole);
    }
    // The box holds one character and setText cuts longer text, so a stored value has to be a
    // single digit to be shown whole.
    txtDAss->setText(QString::number(v.assumedDecimals));
    txtDOut->setText(QString::number(v.outputDecimals));
    ckComments->setChecked(v.sourceAsComments);
}

TConvert::~TConvert() = default;

// Replaces a text only when the language data has its number; otherwise the English default stays.
// Numbers 998 and 999 each serve twice, because APT CL and conversational appear as both input and
// output names.
void TConvert::Translate()
{
    TranslateControlText(lblDAss, 154);
    TranslateControlText(cmdOptions, 257);
    TranslateControlText(cmdCancel, 300);
    TranslateControlText(cmdProcess, 343);
    TranslateControlText(lblInputFormat, 1311);
    TranslateControlText(lblOutputFormat, 1312);
    TranslateControlText(ckComments, 1313);
    TranslateControlText(lblDOut, 1314);
    if (HasLangText(1315))
        setWindowTitle(LangTextOrQ(1315, windowTitle()));
    auto text = [](int n, QString& s) {
        if (HasLangText(n))
            s = LangTextOrQ(n, s);
    };
    text(996, inputNames_[0]);
    text(999, inputNames_[1]);
    text(998, inputNames_[2]);
    text(1300, inputNames_[3]);
    text(1301, outputNames_[0]);
    text(1302, outputNames_[1]);
    text(1303, outputNames_[2]);
    text(998, outputNames_[3]);
    text(1304, outputNames_[4]);
    text(999, outputNames_[5]);
    // The markers are kept in Cp1252, unlike the QString names above, so cmdProcessClick has to
    // turn them into UTF-8 before showing them in a message.
    auto marker = [](int n, std::string& s) {
        if (HasLangText(n))
            s = platform::toCp1252(LangTextOrQ(n, QString()));
    };
    marker(1305, markers_.notConverted);
    marker(1306, markers_.convertedFrom);
    marker(1307, markers_.inputBlock);
    marker(1308, markers_.partial);
    marker(1309, markers_.cycleParameters);
    marker(1310, markers_.inputBlockPlain);
}

// Names the arc style of G-code input. A style chosen under Options wins without looking at the
// program; any other mode value makes the whole document text be examined. Needs a non-null
// source_.
QString TConvert::InputNameForGCode() const
{
    switch (arcCenterMode) {
    case kArcRelative: return outputNames_[0];
    case kArcAbsolute: return outputNames_[1];
    case kArcInverted: return outputNames_[0] + QStringLiteral(" ( +/- )");
    default: break;
    }
    const std::string text = source_->text1Doc->Text();
    NcWordContext words = source_->WordContext();
    bool guessed = false;
    switch (DetectArcCenterMode(text, false, words, &guessed)) {
    case kArcCentersRelative:
        // No arc told which reading is right (each reads as an arc either
        // way, or the votes came out even): the user is told that relative
        // is a guess, and can choose under Options.
        return guessed ? outputNames_[0] + QString::fromLatin1(kArcCentresGuessNote) : outputNames_[0];
    case kArcCentersAbsolute: return outputNames_[1];
    default: return outputNames_[2];
    }
}

// Mode 1 labels the input and returns true when it cannot be converted, which includes a null
// source. Mode 2 rebuilds the output list, selects its first entry and returns false.
bool TConvert::InitTypes(int mode)
{
    if (mode == 2) {
        comboOutputFormat->clear();
        for (const QString& name : outputNames_)
            comboOutputFormat->addItem(name);
        comboOutputFormat->setCurrentIndex(0);
        return false;
    }
    if (!source_)
        return true;
    switch (source_->docType) {
    case kDocGCode:
        lblAssumedInputFormat->setText(InputNameForGCode());
        cmdOptions->setEnabled(true);
        return false;
    case kDocAptCl: lblAssumedInputFormat->setText(inputNames_[2]); return false;
    case kDocConversational: lblAssumedInputFormat->setText(inputNames_[1]); return false;
    default: lblAssumedInputFormat->setText(inputNames_[3]); return true;
    }
}

// The output decimals do not apply to DXF, so the box and its label are switched off together. An
// index of -1, as after clearing the list, counts as not DXF.
void TConvert::comboOutputFormatPropertiesCloseUp()
{
    txtDOut->setEnabled(comboOutputFormat->currentIndex() != kOutDxf);
    lblDOut->setEnabled(txtDOut->isEnabled());
}

// An empty box fails toInt and gives 4, while a typed 0 is a valid number and stays 0.
int TConvert::Decimals(const QLineEdit* box) const
{
    bool ok = false;
    const int v = box->text().toInt(&ok);
    return ok ? v : 4;
}

// Gives the name passed to the converter: the file name, or the window caption for an untitled
// document. A trailing star is removed with the character before it, so "Part1 *" becomes "Part1".
// The min() keeps a caption of just "*" from erasing more than it has.
std::string TConvert::SourceName() const
{
    if (!source_->IsUntitled())
        return source_->fileName;
    std::string caption = platform::toCp1252(QString::fromStdString(source_->Caption()));
    if (!caption.empty() && caption.back() == '*')
        caption.erase(caption.size() - std::min<size_t>(2, caption.size()));
    return caption;
}

void TConvert::cmdOptionsClick()
{
    TConvertOptions options(this);
    // A mode outside 0 to 3 selects the first entry, because the list index is read back as the
    // mode. Cancelling changes none of the three members.
    options.listArcOverride->setCurrentIndex(arcCenterMode >= 0 && arcCenterMode <= 3 ? arcCenterMode : 0);
    options.cbIJKNotModalIn->setChecked(ijkNotModalIn);
    options.cbIJKNotModalOut->setChecked(ijkNotModalOut);
    if (options.exec() != QDialog::Accepted)
        return;
    arcCenterMode = options.listArcOverride->currentIndex();
    ijkNotModalIn = options.cbIJKNotModalIn->isChecked();
    ijkNotModalOut = options.cbIJKNotModalOut->isChecked();
    // The label depends on arcCenterMode, so it is worked out again after a change.
    if (source_ && source_->docType == kDocGCode)
        lblAssumedInputFormat->setText(InputNameForGCode());
}

void TConvert::cmdProcessClick()
{
    if (!source_) {
        accept();
        return;
    }
    RegData& reg = source_->host().regData();
    // Bit 0 records that the disclaimer is no longer wanted. It is OR-ed in, so the other bits
    // survive: 4 becomes 5.
    if (!(reg.GetWarnInhibit() & 1)) {
        TDisclaim disclaim(this, hooks_.msgCaption);
        disclaim.exec();
        if (disclaim.optNoShow->isChecked())
            reg.SetWarnInhibit(reg.GetWarnInhibit() | 1);
    }
    // The buttons are not switched on again, because both ways out below end in accept().
    cmdCancel->setEnabled(false);
    cmdOptions->setEnabled(false);
    cmdProcess->setEnabled(false);

    ConvertSettings s;
    s.outputType = comboOutputFormat->currentIndex();
    s.outputDecimals = Decimals(txtDOut);
    s.assumedDecimals = Decimals(txtDAss);
    s.echo = ckComments->isChecked();
    s.arcMode = arcCenterMode;
    s.ijkNotModalIn = ijkNotModalIn;
    s.ijkNotModalOut = ijkNotModalOut;
    s.sourceWords = source_->WordContext();
    s.turning = hooks_.forceLathe ? kTurningYes : kTurningAuto;
    s.diameterProgramming = hooks_.diameterProgramming;
    s.sourceName = SourceName();
    s.markers = markers_;
    s.progress = hooks_.progress;
    const int docType = source_->docType;
    // When no conversion is needed the dialog closes without opening a window, but done() still
    // saves the settings.
    if (!NeedsConversion(docType, s.outputType)) {
        accept();
        return;
    }

    ConvertResult result;
    {
        // The inner block ends before the messages below, so the wait cursor object is gone and
        // endProgress has been called by the time a prompt appears.
        WaitCursorScope wait;
        interp::TextLineSource lines(source_->text1Doc->Text());
        result = Convert(docType, lines, s);
        // A window is requested only after a successful conversion. If the hook is unset or
        // returns null, output_ stays null and the text and both messages are skipped.
        if (result.converted && hooks_.newWindow)
            output_ = hooks_.newWindow();
        if (output_) {
            // The output goes in as one piece, outside the undo history.
            output_->SetDocType(result.docType);
            EditDocument& doc = *output_->text1Doc;
            // The earlier undo setting is remembered and put back, instead of being forced on.
            const bool undo = doc.UndoCollection();
            doc.SetUndoCollection(false);
            doc.SetText(result.text);
            doc.SetUndoCollection(undo);
            // The conversion is unsaved work: closing the window asks first.
            doc.SetModified(true);
            output_->text1View->SetCaret(0, 0);
        }
        if (hooks_.endProgress)
            hooks_.endProgress();
    }
    // A negative line number means there was no radius error.
    if (output_ && result.radiusErrorLine >= 0)
        platform::prompter().info(hooks_.msgCaption, "Error 3476\n" + platform::cp1252ToUtf8(markers_.inputBlockPlain) +
                                                         platform::cp1252ToUtf8(result.radiusErrorBlock));
    if (output_ && result.notConverted > 0) {
        std::string mark = platform::cp1252ToUtf8(markers_.notConverted);
        // Strips trailing blanks and colons so the quoted marker reads well: "XX: " is shown as
        // "XX".
        while (!mark.empty() && (mark.back() == ' ' || mark.back() == ':'))
            mark.pop_back();
        platform::prompter().info(hooks_.msgCaption, std::to_string(result.notConverted) +
                                                         (result.notConverted == 1 ? " block" : " blocks") +
                                                         " could not be converted; each is marked \"" + mark +
                                                         "\" in the output.");
    }
    accept();
}

// Saves at most once, however often done() is called, and does nothing without a source. An empty
// decimals box is stored as 4.
void TConvert::SaveSettings()
{
    if (saved_ || !source_)
        return;
    saved_ = true;
    // Stored for the window they were read for, so the source's file
    // extension keeps its own values.
    RegData::ConvertDlgValues v;
    v.assumedDecimals = Decimals(txtDAss);
    v.outputDecimals = Decimals(txtDOut);
    v.sourceAsComments = ckComments->isChecked();
    v.arcStyle = arcCenterMode;
    v.ijkNotModalIn = ijkNotModalIn;
    v.ijkNotModalOut = ijkNotModalOut;
    source_->host().regData().SetConvertDlg(source_, v);
}

// QDialog's accept() and reject() both arrive here, so Process, Close and Escape all save. Saving
// comes first because the base call hides the dialog and emits its finished signals.
void TConvert::done(int result)
{
    SaveSettings();
    QDialog::done(result);
}
