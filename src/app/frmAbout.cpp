/*
 * Builds a small fixed-size dialog from labels, a link and a button, and decides by the place of a
 * mouse press what happens. The labels send their presses through one event filter, which opens
 * the link or closes the box; a press that no child takes arrives at the dialog itself and closes
 * it as well.
 */
#include "app/frmAbout.h"

#include "platform/Prompter.h"
#include "platform/qt/DesktopOpen.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TAbout::TAbout(QWidget* owner, const std::string& link, const std::string& msgCaption)
    : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), link_(link), msgCaption_(msgCaption)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(18, 14, 18, 14);
    // The event filter goes on here, so a label made through this helper closes the box when
    // pressed. The link label is made by hand below and needs its own filter.
    auto add = [&](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->installEventFilter(this);
        box->addWidget(l);
        return l;
    };
    QLabel* title = add(QStringLiteral("Tessik"), "lblName");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title->setFont(big);
    add(QStringLiteral("An editor for CNC part programs"), "lblTagline");
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: blue"));
    box->addWidget(rule);
    const QUrl url(QString::fromStdString(link_));
    lblWebLink = new QLabel(url.host().isEmpty() ? QStringLiteral("Tessik help") : url.host(), this);
    lblWebLink->setObjectName(QStringLiteral("lblWebLink"));
    lblWebLink->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    lblWebLink->setCursor(Qt::PointingHandCursor);
    lblWebLink->installEventFilter(this);
    box->addWidget(lblWebLink);
    QLabel* product = add(QStringLiteral("Tessik for Linux"), "lblProduct");
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    add(QStringLiteral("based on Zolt tessik Release 10.5.0"), "lblVersion");
    add(QStringLiteral("Built %1").arg(QStringLiteral(__DATE__)), "lblBuilt");
    QLabel* notice = add(QStringLiteral("Programs edited here drive machines: check every program before it runs. "
                                        "This software comes with no warranty."),
                         "lblNotice");
    notice->setWordWrap(true);
    notice->setMaximumWidth(360);
    // A click on the box closes it too, but nothing on it says so.
    cmdClose = new QPushButton(QStringLiteral("OK"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    box->addSpacing(6);
    box->addWidget(cmdClose, 0, Qt::AlignRight);
    // Ties the dialog to the layout's size hint, so it grows with its texts and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbout::lblWebLinkClick()
{
    // Without an address there is nothing to open; the arrow cursor then stops the label from
    // looking like a link.
    if (link_.empty()) {
        lblWebLink->setCursor(Qt::ArrowCursor);
        return;
    }
    if (!platform::openWithDesktop(link_)) {
        lblWebLink->setCursor(Qt::ArrowCursor);
        platform::prompter().warning(msgCaption_, "No program is set up to show the help:\n" + link_);
    }
}

bool TAbout::eventFilter(QObject* watched, QEvent* e)
{
    // The link is tested before the general case, which would otherwise close the box. Returning
    // true ends the event here, so it does not go on to mousePressEvent either.
    if (e->type() == QEvent::MouseButtonPress && watched == lblWebLink) {
        lblWebLinkClick();
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TAbout::mousePressEvent(QMouseEvent*)
{
    reject();
}
