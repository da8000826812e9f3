#pragma once
// The compare panel of a document window in compare mode (panCControls): the
// options of a run, Compare, the difference buttons, Editing, the font size
// buttons, Return and the progress of a running compare. It holds no logic;
// the document window binds its controls.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class ComparePanel : public QWidget {
    Q_OBJECT
public:
    explicit ComparePanel(QWidget* parent = nullptr);

    // The six option boxes as the ACOpts bit word, and back.
    int OptionBits() const;
    void SetOptionBits(int bits);
    // Captions from the UI text table where it has them.
    void Translate();

    QCheckBox *cbIgnoreSeq, *cbIgnoreBlanks, *cbIgnoreComments, *cbNumericComp, *cbLockBars, *cbShowCompLineNumbers;
    QCheckBox* cbToleranceYN;
    QLineEdit* txtToler;
    QPushButton *cmdCompare, *cmdFindNext, *cmdFindPrev, *cmdAllowEdit, *cmdFontLarger, *cmdFontSmaller, *cmdClose;
    QProgressBar* progress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
