#pragma once
// "Print Options": heading, orientation, range (all, the selected blocks or a
// page list), page breaks, line numbers, font, left margin, highlighting and
// printer of a program listing; "Print" produces the job, "Preview" shows it.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "app/PrintLayout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class RegData;
class TMainForm;
class TMDIChild;
struct PageSetup;
struct PrintSource;

class TSelPrinter : public QDialog {
    Q_OBJECT
public:
    TSelPrinter(TMainForm& frame, TMDIChild* child, RegData& settings);
    ~TSelPrinter() override;

    // The dialog while File > Print shows it.
    static TSelPrinter* SelPrinter;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6;
    QLineEdit* txtHeading;
    QCheckBox *cbPageNumbers, *cbDateTime;
    QRadioButton *optPortrait, *optLandscape;
    QRadioButton *optAll, *optSelected, *optPages;
    QLineEdit* txtPages;
    QCheckBox *optBreakOnToolChg, *optBreakOnOword, *optNumberLines;
    QRadioButton *optEditorFont, *optAssignedFont;
    QPushButton* cmdAssignFont;
    QLabel* lblLeftMargin;
    QLineEdit* txtLeftMargin;
    QRadioButton *optPHighlightNone, *optPHighlightColor, *optPHighlightBold;
    QComboBox* listPrinter;
    QPushButton *cmdDProperties, *cmdPPreview, *cmdCancel, *cmdOK;

    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    void cmdPPreviewClick();
    void cmdDPropertiesClick();
    void cmdAssignFontClick();
    void optPagesClick();
    void Translate();
    // Sets up devMode for printer `index` of the list (once per index).
    bool LoadDevMode(int index);

    // The option bits of the controls.
    int OptionBits() const;
    // Break kinds of the two break boxes.
    int BreakKinds() const;
    // The list index of the "PDF file" entry (the last one).
    int PdfFileIndex() const;
    // A fresh printer for list entry `index` in the chosen orientation, for
    // metrics (the preview); null when it cannot be set up.
    std::unique_ptr<QPrinter> MetricsPrinter(int index) const;
    // The printed lines of the chosen range option: first, last and line count.
    void LineRange(const PrintSource& source, int& first, int& last, int& count) const;

    TMDIChild* child() const { return child_; }
    RegData& settings() const { return settings_; }
    TMainForm& frame() const { return frame_; }

    std::unique_ptr<QPrinter> devMode;
    static int devModePrinterIndex;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The margin box read as inches; false (focus to the box) when unreadable.
    bool MarginCheck();
    void StoreChoices();
    void Fail(const std::string& text) const;

    TMainForm& frame_;
    TMDIChild* child_;
    RegData& settings_;
    bool shown_ = false;
};
