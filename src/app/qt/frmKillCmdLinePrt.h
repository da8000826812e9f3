#pragma once
// "Printing...": the small window of command-line printing with the file's
// name; "Cancel Print" stops the job after the page being produced.
#include <QWidget>

class QLabel;
class QPushButton;

class TKillCmdLinePrt : public QWidget {
    Q_OBJECT
public:
    explicit TKillCmdLinePrt(QWidget* owner);
    ~TKillCmdLinePrt() override;

    static TKillCmdLinePrt* KillCmdLinePrt;

    QLabel* lblPrtFileInfo;
    QPushButton* cmdKillPrt;

    void cmdKillPrtClick();
    bool cancelled() const { return cancelled_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool cancelled_ = false;
};
