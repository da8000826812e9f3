#pragma once
// The Insert Character window of the machine settings dialog: lists the
// codes 1-255 and puts the chosen one into the current trigger field.
#include <QDialog>

class QListWidget;
class QPushButton;
class TDNCParmsForm;

class TFrmInsertChar : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInsertChar(TDNCParmsForm& owner);
    ~TFrmInsertChar() override;

    QListWidget* listChar = nullptr;
    QPushButton *cmdInsert = nullptr, *cmdClear = nullptr, *cmdClose = nullptr;

    void cmdInsertClick();
    void cmdClearClick();
    void cmdCloseClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Shows the four fields of the current field's trigger again.
    void ShowTrigger();
    TDNCParmsForm& dialog_;
};

extern TFrmInsertChar* FrmInsertChar;
