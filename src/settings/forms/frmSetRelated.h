#pragma once
// TSetRelated: the "Define Related Files" dialog. Edits the Editor Options
// dialog's working copy of the related-file settings; OK copies the boxes
// back, Cancel leaves the copy as it was.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TeditOptions;

class TSetRelated : public QDialog {
    Q_OBJECT
public:
    TSetRelated(TeditOptions& options, QWidget* parent = nullptr);

    void FormShow();
    void cmdOkClick();
    void cmdBrowseClick();

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QLineEdit *txtRelatedExt = nullptr, *txtRelatedDir = nullptr;
    QCheckBox *cbAnyExt = nullptr, *cbSame = nullptr, *cbSubDirs = nullptr, *cbReadOnly = nullptr,
              *cbUseAssociatedProgram = nullptr, *cbShowMenu = nullptr;
    QPushButton *cmdBrowse = nullptr, *cmdCancel = nullptr, *cmdOk = nullptr;

private:
    TeditOptions& options_;
};
