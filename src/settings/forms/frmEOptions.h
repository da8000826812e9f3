#pragma once
// TeditOptions: the "Editor Options" dialog. Five pages (Files and Editing,
// Appearance, CNC Program Properties, Send To, Miscellaneous) load every
// control and working copy from the settings of the active document window
// (its option set where one applies) when the dialog is shown; the pages edit
// only those copies and the sample view; OK stores them and applies them to
// the frame and every document window. Cancel stores only the fixed-width
// font filter and the dialog's position, which every close stores.
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/CDataEntry.h"

class EditDocument;
class EditView;
class EditorOptionsHost;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace platform {
class ColorBox;
}

class TeditOptions : public QDialog {
    Q_OBJECT
public:
    explicit TeditOptions(EditorOptionsHost& host, QWidget* parent = nullptr);
    ~TeditOptions() override;

    // The dialog open now, or none.
    static TeditOptions* editOptions;

    // Fills every control and working copy from the settings (the show event,
    // and again after Manage File Extensions).
    void FormShow();
    void cmdOKClick();

    // Live handlers.
    void cmdBrowseClick(QLineEdit* target);
    void colCurrentLineBGClick();
    void colBGROClick();
    void cmdDefaultsClick();
    void cmdCNCPropDefaultsClick();
    void EnableTabColumns(bool enable);
    // Fonts and highlighting.
    void ApplySampleFont();
    void FillFontList();
    void cBoxFixedFontsOnlyClick();
    // Selects family in the font box, else the family the editor uses in its place.
    void ShowFontName(const QString& family);
    void cmdFontDefaultClick();
    void lboxCatsClick();
    void cmdLabelSetCatDefaultClick();
    void cmdDefaultHighlightClick();
    void RefreshSample();
    // Send To page.
    void listSendToClick();
    void cmdSendToAddClick();
    void cmdSendToDeleteClick();
    void cmdSendUpClick();
    void cmdSendDownClick();
    void butSendToBrowseClick();
    // Sub-dialogs and resets.
    void cmdSaveOptionsSetupClick();
    void cmdRelatedFilesClick();
    void cmdResetOptionsClick();
    void cmdResetReferencesClick();

    // ---- controls (names as the settings store's users know them)
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr,
            *TabSheet5 = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

    // Files and Editing
    QLineEdit *txtStartDir = nullptr, *txtDefaultSaveDir = nullptr;
    QPushButton *cmdBrowse = nullptr, *cmdBrowseDefaultSaveDir = nullptr;
    QGroupBox* gbFileExt = nullptr;
    QCheckBox* optUseEBO = nullptr;
    QPushButton *cmdSaveOptionsSetup = nullptr, *cmdRelatedFiles = nullptr;
    QWidget* ScrollBox1 = nullptr;
    QComboBox* comboNullChar = nullptr;
    QCheckBox *ckNoNulls = nullptr, *ckAutoBackup = nullptr, *ckLockFiles = nullptr, *ckWarnExtPgmChg = nullptr;
    QCheckBox *optHideLineNumbers = nullptr, *optAllowDragDrop = nullptr, *ckUpperCase = nullptr;
    QLabel* lblTabCols = nullptr;
    QComboBox* dropdownTabCols = nullptr;
    QRadioButton *optInsertSpaces = nullptr, *optInsertTabs = nullptr;
    QCheckBox* optShowTabChar = nullptr;

    // Appearance
    EditDocument* textTestDoc = nullptr;
    EditView* textTestView = nullptr;
    platform::ColorBox *colBG = nullptr, *colFG = nullptr, *colGutterBG = nullptr;
    QPushButton *colCurrentLineBG = nullptr, *colBGRO = nullptr;
    QPushButton* cmdDefaults = nullptr;
    QComboBox *cBoxFontName = nullptr, *cBoxFontSize = nullptr;
    QCheckBox *cBoxItalics = nullptr, *cBoxBold = nullptr, *cBoxFixedFontsOnly = nullptr;
    QPushButton* cmdFontDefault = nullptr;
    QListWidget* lboxCats = nullptr;
    platform::ColorBox *colCatFG = nullptr, *colCatBG = nullptr;
    QCheckBox *cBoxCatItalics = nullptr, *cBoxCatBold = nullptr;
    QPushButton *cmdLabelSetCatDefault = nullptr, *cmdDefaultHighlight = nullptr;
    QCheckBox* optShowToolIcon = nullptr;

    // CNC Program Properties
    QLineEdit *txtToolChg = nullptr, *txtSpeedChg = nullptr, *txtFeedChg = nullptr;
    QLineEdit* txtCommentStarters = nullptr;
    QCheckBox* ckTabComments = nullptr;
    QLineEdit* txtMacroDir = nullptr;
    // What the folder boxes showed of the start folder in place of a folder
    // not set ("" when the setting had a folder of its own): kept so, OK
    // stores nothing for them.
    QString defaultSaveDirFallback_, macroDirFallback_;
    QPushButton* cmdBrowseMacroDir = nullptr;
    QCheckBox *cbNWordIsSub = nullptr, *cbHonorM98H = nullptr, *cbShowMacroDir = nullptr;
    QPushButton* cmdCNCPropDefaults = nullptr;

    // Send To
    QCheckBox* cbLocalMenuItem = nullptr;
    QListWidget* listSendTo = nullptr;
    QPushButton *cmdSendToAdd = nullptr, *cmdSendToDelete = nullptr;
    QToolButton *cmdSendUp = nullptr, *cmdSendDown = nullptr;
    QLineEdit *txtcmdline = nullptr, *txtToolTip = nullptr;
    QPushButton* butSendToBrowse = nullptr;
    QCheckBox* opt1Instance = nullptr;

    // Miscellaneous
    QCheckBox *optWngNullRead = nullptr, *optWngNullWrite = nullptr, *optWngActionNotSaved = nullptr,
              *optWngActionStats = nullptr;
    QGroupBox* panelResets = nullptr;
    QPushButton *cmdResetOptions = nullptr, *cmdResetReferences = nullptr;
    QLabel *lblResetOptions = nullptr, *lblResetReferences = nullptr;
    QCheckBox* optSingleInstance = nullptr;
    QGroupBox* panelToolBar = nullptr;
    QRadioButton *optTBSmall = nullptr, *optTBLarge = nullptr, *optTBNone = nullptr;
    QCheckBox *optAllowToolbarUpdate = nullptr, *optShowAuxToolbar = nullptr, *optWTabs = nullptr;

    // ---- working copies
    uint32_t textColor = 0, currentLineColor = 0, readOnlyBgColor = 0;
    std::array<CDataEntry, 31> syntaxColours{};
    std::vector<std::string> sendToCommands, sendToHints, sendToFlags;
    std::vector<QLineEdit*> extEdits, descEdits;
    std::vector<QLabel*> rowLabels;
    int32_t macroOpts = 0, openSaveOpts = 0;
    std::string relatedExtensions, relatedFolder;
    std::array<unsigned char, 6> relatedOptions{};
    // The sample's font and colours (what OK stores as the editor's).
    QString sampleFontName;
    int sampleFontSize = 10;
    bool sampleBold = false, sampleItalic = false;
    uint32_t sampleBackground = 0xFFFFFF, sampleGutter = 0xFFFFFF;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    QWidget* AddPage(const char* name, const char* caption, int textNo);
    void BuildFilesPage();
    void BuildAppearancePage();
    void BuildCncPage();
    void BuildSendToPage();
    void BuildMiscPage();
    void Translate();
    void AddExtensionRow();
    void ShowSample();
    void ShowCategory(int row);
    bool CategoryApplies(int row) const;
    void SetHighlightControlsEnabled(bool enabled);
    void SetFreeColour(QPushButton* button, uint32_t color);
    std::string Text(int number, const char* english) const;

    EditorOptionsHost& host_;
    std::vector<std::pair<QObject*, int>> langTargets_;
    bool shown_ = false;
    bool loading_ = false;
};
