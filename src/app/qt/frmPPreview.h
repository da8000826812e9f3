#pragma once
// Print preview of the Print Options dialog: one page image of the listing as
// it will be printed, with page navigation. The page is laid out on the
// chosen printer's metrics and painted through a scale transform into an
// image of the shown size.
#include <QDialog>

#include <deque>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TSelPrinter;

class TPPreview : public QDialog {
    Q_OBJECT
public:
    explicit TPPreview(TSelPrinter* owner);
    ~TPPreview() override;

    // The preview while it is shown.
    static TPPreview* PPreview;

    struct PageElem {
        int firstLine = 0;
        int lastLine = 0;
        int pageNumber = 1;
    };
    std::deque<PageElem> pages;
    int rangeLines = 0;

    QWidget* Panel2;
    QWidget* updownPage;  // previous / next arrows
    QToolButton *btnPrevPage, *btnNextPage;
    QLineEdit* txtPageCur;
    QLabel* lblPageTot;
    QPushButton* cmdClose;
    QWidget* Panel3;
    QLabel* imgPreview;

    // Lays out (once) and shows listed page n (from 1).
    void ShowPage(int n);
    void ShowError(int code, const std::string& what);
    void updownPageClick(int position);
    void txtPageCurEnter();
    int position() const { return position_; }
    int pageCount() const { return static_cast<int>(pages.size()); }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    // The largest client size whose framed window fits the screen's work area.
    QSize ClientRoom() const;

    TSelPrinter* owner_;
    bool laidOut_ = false;
    bool shown_ = false;
    int position_ = 1;
};
