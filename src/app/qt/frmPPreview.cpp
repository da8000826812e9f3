/*
 * Shows one page of the listing at a time as a picture scaled to the window. The first show calls
 * ShowPage(1), which reads the print choices from the owner's controls, paginates, gives window
 * and image the paper's shape and paints the page; the arrows and the page box come back to
 * ShowPage with another position. Printer, heading, source and page setup are made anew on each
 * call, while pages and rangeLines stay as first laid out. The owner is used throughout and must
 * outlive the preview.
 */
#include "app/qt/frmPPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

#include "app/PrintPage.h"
#include "app/frmBase.h"
#include "app/qt/frmSelPrinter.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"
#include "platform/qt/WindowPlacement.h"

TPPreview* TPPreview::PPreview = nullptr;

namespace {
constexpr int kPanel2Height = 41;
constexpr int kSide = 740;
} // namespace

TPPreview::TPPreview(TSelPrinter* owner) : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("PPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("TPPreview { background: #a0a0a0; }"));
    resize(564, 716);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 0, width(), kPanel2Height);
    updownPage = new QWidget(Panel2);
    updownPage->setObjectName(QStringLiteral("updownPage"));
    updownPage->setGeometry(8, 8, 52, 25);
    btnPrevPage = new QToolButton(updownPage);
    btnPrevPage->setObjectName(QStringLiteral("btnPrevPage"));
    btnPrevPage->setArrowType(Qt::LeftArrow);
    btnPrevPage->setGeometry(0, 0, 26, 25);
    btnNextPage = new QToolButton(updownPage);
    btnNextPage->setObjectName(QStringLiteral("btnNextPage"));
    btnNextPage->setArrowType(Qt::RightArrow);
    btnNextPage->setGeometry(26, 0, 26, 25);
    txtPageCur = new QLineEdit(QStringLiteral("0"), Panel2);
    txtPageCur->setObjectName(QStringLiteral("txtPageCur"));
    txtPageCur->setGeometry(66, 8, 40, 25);
    txtPageCur->setValidator(new QIntValidator(0, 999999, txtPageCur));
    txtPageCur->setContextMenuPolicy(Qt::NoContextMenu);
    lblPageTot = new QLabel(QStringLiteral("/ 0"), Panel2);
    lblPageTot->setObjectName(QStringLiteral("lblPageTot"));
    lblPageTot->setGeometry(112, 8, 80, 25);
    cmdClose = new QPushButton(QStringLiteral("Close"), Panel2);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter in the page box would otherwise press Close too, since a dialog gives Return to its
    // auto-default button.
    cmdClose->setAutoDefault(false);
    cmdClose->resize(75, 25);
    if (HasLangText(300))
        cmdClose->setText(platform::fromUtf8(GetLangText(300)));
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setStyleSheet(QStringLiteral("#Panel3 { background: #a0a0a0; }"));
    Panel3->setAttribute(Qt::WA_StyledBackground);
    imgPreview = new QLabel(Panel3);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrevPage, &QToolButton::clicked, this, [this] { updownPageClick(position_ - 1); });
    connect(btnNextPage, &QToolButton::clicked, this, [this] { updownPageClick(position_ + 1); });
    connect(txtPageCur, &QLineEdit::returnPressed, this, &TPPreview::txtPageCurEnter);
}

TPPreview::~TPPreview()
{
    if (PPreview == this)
        PPreview = nullptr;
}

void TPPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window hidden and shown again gets another show event; only the first one places it and
    // starts at page 1.
    if (shown_)
        return;
    shown_ = true;
    TMainForm& frame = owner_->frame();
    // -12345678 in the first slot marks that no position is stored; the window then stays where it
    // was put by default.
    if (frame.dialogPos[0] != -12345678)
        platform::placeWindow(*this, QPoint(frame.dialogPos[0], frame.dialogPos[1]));
    position_ = 1;
    ShowPage(1);
}

void TPPreview::done(int r)
{
    // Close, Esc and the title bar all end in done(), so the position is noted here, while the
    // window still stands on the screen.
    owner_->frame().dialogPos = platform::framePositionXY(*this);
    QDialog::done(r);
}

QSize TPPreview::ClientRoom() const
{
    // The work area has to hold the window's frame as well, so the frame's margins come off it.
    // Without a screen an area of 1480 by 1480 is assumed.
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = where ? where->availableGeometry() : QRect(0, 0, 2 * kSide, 2 * kSide);
    const QMargins frame = platform::frameMargins(*this);
    return area.size().shrunkBy(frame);
}

void TPPreview::ShowError(int code, const std::string& what)
{
    platform::prompter().message(
        {"PP Error " + std::to_string(code), what, platform::Icon::Error, platform::Buttons::Ok, 0});
}

void TPPreview::updownPageClick(int position)
{
    // The arrows pass position_ - 1 or + 1 unchecked; at either end, or with no pages, the click
    // stops here.
    if (position < 1 || position > pageCount())
        return;
    position_ = position;
    ShowPage(position);
}

void TPPreview::txtPageCurEnter()
{
    bool ok = false;
    // The number is a place in the pages list, not a printed page number, and text that does not
    // parse counts as 1. With 3 pages, 2 shows the second, while 4 puts the current position back
    // in the box.
    int n = txtPageCur->text().toInt(&ok);
    if (!ok)
        n = 1;
    if (n >= 1 && n <= pageCount()) {
        position_ = n;
        ShowPage(n);
    } else {
        txtPageCur->setText(QString::number(pageCount() ? position_ : 0));
    }
}

void TPPreview::ShowPage(int n)
{
    TMDIChild* child = owner_->child();
    if (!child)
        return;
    WaitCursorScope wait;
    const int index = owner_->listPrinter->currentIndex();
    const std::unique_ptr<QPrinter> printer = owner_->MetricsPrinter(index);
    if (!printer) {
        ShowError(14010, "The printer \"" + platform::toUtf8(owner_->listPrinter->currentText()) + "\" cannot be opened.");
        return;
    }
    RegData& settings = owner_->settings();
    const print::Heading heading =
        JobHeading(platform::toUtf8(owner_->txtHeading->text()), owner_->cbDateTime->isChecked());
    setWindowTitle(platform::fromUtf8(heading.Joined()));
    const PrintSource source = MakePrintSource(*child, settings, owner_->frame().aptCommentWords);
    const double margin = print::ParseMargin(owner_->txtLeftMargin->text().toStdString(), UserDecimalSeparator()).value_or(0);
    const PageSetup setup = SetUpPage(*printer, ChosenPrintFont(*child, settings, owner_->optAssignedFont->isChecked()),
                                      owner_->optPHighlightBold->isChecked(), source.scheme, margin, true);
    // Pagination needs at least one line per page. Leaving before laidOut_ is set lets a later
    // call lay the pages out.
    if (setup.linesPerPage < 1) {
        ShowError(14051, "Not one line of this font fits on the page: choose a smaller font.");
        return;
    }
    if (!laidOut_) {
        laidOut_ = true;
        int first = 0, last = 0;
        owner_->LineRange(source, first, last, rangeLines);
        const std::string list = owner_->txtPages->text().toStdString();
        // An empty page list means every page. If the list selects pages 2 and 5, the deque holds
        // two elements, reached as positions 1 and 2, and the total shown is 2.
        const bool filter = owner_->optPages->isChecked() && !list.empty();
        for (const print::Page& p : print::Paginate(source.lineAt, source.colouring.words, first, last,
                                                    setup.linesPerPage, owner_->BreakKinds(), 7))
            if (!filter || print::IsPageSelected(p.number, list))
                pages.push_back({p.first, p.last, p.number});
    }

    // The window and the image take the page's shape, as large as the
    // screen's work area lets the whole window be.
    const int res = printer->resolution();
    const QRect full = printer->pageLayout().fullRectPixels(res);
    // Width over height of the whole sheet, above 1 for landscape; max keeps a height of 0 from
    // dividing.
    const double aspect = static_cast<double>(full.width()) / std::max(1, full.height());
    const QSize room = ClientRoom();
    int imgW = 0, imgH = 0, imgX = 0, imgY = 0;
    if (aspect > 1) {
        // The width is the least of 740, the room's width and the width whose height still fits
        // under the panel. With aspect 1.41 and a room of 1900 by 1000 the last is 949 * 1.41 =
        // 1338, so side is 740 and the client height 524 + 51 = 575.
        const int side = std::min({kSide, room.width(),
                                   static_cast<int>((room.height() - kPanel2Height - 10) * aspect)});
        const int clientH = static_cast<int>(side / aspect) + kPanel2Height + 10;
        resize(side, clientH);
        Panel3->setGeometry(0, kPanel2Height, side, clientH - kPanel2Height);
        imgW = Panel3->width() - 10;
        imgH = static_cast<int>(imgW / aspect);
        imgX = 5;
        imgY = (Panel3->height() - imgH) / 2;
    } else {
        // Here side is the height. With aspect 0.75 and the same room it is 740, the width 555,
        // Panel3 699 high and the image 689 by 516, 19 pixels from the left.
        const int side = std::min({kSide, room.height(), static_cast<int>(room.width() / aspect)});
        const int clientW = static_cast<int>(side * aspect);
        resize(clientW, side);
        Panel3->setGeometry(0, kPanel2Height, clientW, side - kPanel2Height);
        imgH = Panel3->height() - 10;
        imgW = static_cast<int>(imgH * aspect);
        imgX = (Panel3->width() - imgW) / 2;
        imgY = 5;
    }
    // An odd height grows by one, 689 to 690; imgY is already set, so the extra row goes to the
    // bottom.
    if (imgH % 2)
        ++imgH;
    Panel2->setGeometry(0, 0, width(), kPanel2Height);
    cmdClose->move(Panel2->width() - cmdClose->width() - 10, 8);
    imgPreview->setGeometry(imgX, imgY, imgW, imgH);
    platform::keepOnScreen(*this, &owner_->frame());

    // A QImage without width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage image(std::max(1, imgW), std::max(1, imgH), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (n >= 1 && n <= pageCount()) {
        const PageElem& page = pages[static_cast<size_t>(n - 1)];
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // PrintPage draws in the printer's pixels for the full sheet; the scale brings them down
        // to the image, so the line layout stays the printer's own.
        painter.scale(static_cast<double>(imgW) / std::max(1, full.width()),
                      static_cast<double>(imgH) / std::max(1, full.height()));
        TMainForm::PrintPage(painter, source, setup, settings.GetPrtMiscOpt(), page.pageNumber, page.firstLine,
                             page.lastLine, heading, setup.left, rangeLines);
    }
    imgPreview->setPixmap(QPixmap::fromImage(image));
    txtPageCur->setText(QString::number(pageCount() ? n : 0));
    lblPageTot->setText(QStringLiteral("/ %1").arg(pageCount()));
}
