/*
 * Builds the transfer panel once, in its constructor, and then offers small setters for the lamps
 * and the Start button. The widgets are public and named, so the frame changes texts, buttons and
 * progress directly. No transfer logic runs here: the three timers are created with their
 * intervals but neither started nor connected. Qt's parent ownership deletes the widgets with the
 * panel.
 */
#include "app/DncPanel.h"

#include "app/StatusLineLabel.h"
#include "dnc/SerialPort.h"
#include "dnc/qt/LineLamps.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name, const char* text, bool bold = false, bool status = false)
{
    // Only the status line gets the StatusLineLabel class; the other labels are plain QLabels.
    QLabel* l = status ? new StatusLineLabel(QString::fromUtf8(text), parent) : new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // An empty hint, as for Close, sets no tooltip.
    if (*hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

// Gives a stopped timer; whoever uses it connects and starts it.
QTimer* timer(QObject* parent, const char* name, int ms)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
}

} // namespace

DncPanel::DncPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelDNC"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);

    lblDNCStatusDesc = label(this, "lblDNCStatusDesc", "Status:");
    // A long status takes a second line (its end, a count or a file name,
    // stays in view); a long status or operation text never pushes the
    // buttons and lamps together.
    lblDNCStatus = label(this, "lblDNCStatus", "No information", true, true);
    lblDNCOper = label(this, "lblDNCOper", "", true);
    // The panel's rows with the status's second line.
    setFixedHeight(108 + lblDNCStatus->fontMetrics().lineSpacing());
    // Ignored makes the layout disregard the width the text asks for, so a long file name cannot
    // widen the panel. The height still follows the size hint.
    for (QLabel* l : {lblDNCStatus, lblDNCOper})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblDNCSentCharsDesc = label(this, "lblDNCSentCharsDesc", "Characters Sent:");
    lblDNCSentChars = label(this, "lblDNCSentChars", "");
    lblDNCTotCharsDesc = label(this, "lblDNCTotCharsDesc", "Total Characters:");
    lblDNCTotChars = label(this, "lblDNCTotChars", "");
    lblDNCTElapsedDesc = label(this, "lblDNCTElapsedDesc", "Elapsed Time:");
    lblDNCTElapsed = label(this, "lblDNCTElapsed", "");
    lblDNCpsdesc = label(this, "lblDNCpsdesc", "Characters/Sec:");
    lblDNCcps = label(this, "lblDNCcps", "");
    lblDNCTEstFinishDesc = label(this, "lblDNCTEstFinishDesc", "Estimated Finish:");
    lblDNCTEstFinish = label(this, "lblDNCTEstFinish", "");
    // In a narrow frame the figures are cut, never the buttons and lamps.
    for (QLabel* l : {lblDNCSentCharsDesc, lblDNCSentChars, lblDNCTotCharsDesc, lblDNCTotChars, lblDNCTElapsedDesc,
                      lblDNCTElapsed, lblDNCpsdesc, lblDNCcps, lblDNCTEstFinishDesc, lblDNCTEstFinish})
        l->setMinimumWidth(1);
    DNCProgress = new QProgressBar(this);
    DNCProgress->setObjectName(QStringLiteral("DNCProgress"));
    // The value is set on a scale of 0 to 100, so byte counts must be turned into a percentage
    // first.
    DNCProgress->setRange(0, 100);
    DNCProgress->setValue(0);
    DNCProgress->setTextVisible(false);

    cmdStart = button(this, "cmdStart", "Start", "Start transferring data");
    cmdStop = button(this, "cmdStop", "Stop", "Cancel data transfer");
    cmdCloseDNC = button(this, "cmdCloseDNC", "Close", "");
    cmdDNCSaveAs = button(this, "cmdDNCSaveAs", "Auto Save", "Automatically save file to disk after receiving it");
    // Both transfer buttons start disabled and Auto Save starts hidden, so the panel offers no
    // action but Close and Track until the frame changes that.
    cmdStart->setEnabled(false);
    cmdStop->setEnabled(false);
    cmdDNCSaveAs->hide();
    optBtnTrack = new QToolButton(this);
    optBtnTrack->setObjectName(QStringLiteral("optBtnTrack"));
    optBtnTrack->setCheckable(true);
    optBtnTrack->setText(QStringLiteral("Track"));
    optBtnTrack->setToolTip(QStringLiteral("Highlight blocks as they are sent"));

    panLights = new LineLamps(this, "panLights", {{"lgtTX", "TX"}, {"lgtRX", "RX"}, {"lgtDSR", "DSR"}});
    // Lamp numbers follow the order of the list above: 0 is TX, 1 is RX, 2 is DSR. Reordering the
    // list means changing these three lines too.
    lgtTX = panLights->Lamp(0);
    lgtRX = panLights->Lamp(1);
    lgtDSR = panLights->Lamp(2);

    grid->addWidget(lblDNCStatusDesc, 0, 0, Qt::AlignTop);
    // The status has the whole width, above the buttons too.
    grid->addWidget(lblDNCStatus, 0, 1, 1, 6);
    // Spans columns 0 to 5 only, because column 6 holds the buttons from this row down.
    grid->addWidget(lblDNCOper, 1, 0, 1, 6);
    grid->addWidget(lblDNCSentCharsDesc, 2, 0);
    grid->addWidget(lblDNCSentChars, 2, 1);
    grid->addWidget(lblDNCTotCharsDesc, 2, 2);
    grid->addWidget(lblDNCTotChars, 2, 3);
    grid->addWidget(lblDNCTElapsedDesc, 3, 0);
    grid->addWidget(lblDNCTElapsed, 3, 1);
    grid->addWidget(lblDNCpsdesc, 3, 2);
    grid->addWidget(lblDNCcps, 3, 3);
    grid->addWidget(lblDNCTEstFinishDesc, 3, 4);
    grid->addWidget(lblDNCTEstFinish, 3, 5);
    grid->addWidget(DNCProgress, 4, 0, 1, 6);
    // The buttons in two rows beside the figures, below the status: Start,
    // Stop, Auto Save and Track above, the lamps and Close below.
    auto* transfer = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(cmdStart), static_cast<QWidget*>(cmdStop),
                       static_cast<QWidget*>(cmdDNCSaveAs), static_cast<QWidget*>(optBtnTrack)})
        transfer->addWidget(w);
    transfer->addStretch(1);
    auto* lampsClose = new QHBoxLayout;
    lampsClose->addWidget(panLights);
    lampsClose->addStretch(1);
    // The stretch before this can shrink to nothing in a narrow frame; the fixed 15 pixels still
    // keep the lamps apart from Close.
    lampsClose->addSpacing(15);
    lampsClose->addWidget(cmdCloseDNC);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addLayout(transfer);
    buttons->addLayout(lampsClose);
    buttons->addStretch(1);
    // Starts at row 1 and spans four rows, so it covers rows 1 to 4: the operation line, both rows
    // of figures and the progress bar.
    grid->addLayout(buttons, 1, 6, 4, 1);
    // Spare width goes to the column of the estimated finish, which keeps the figures together on
    // the left and the buttons at the right edge.
    grid->setColumnStretch(5, 1);

    Timer2 = timer(this, "Timer2", 250);
    Timer3 = timer(this, "Timer3", 1000);
    Timer4 = timer(this, "Timer4", 1000);
    // An explicitly hidden child stays hidden when its parent is shown, so the panel appears only
    // once the frame shows it.
    hide();
}

void DncPanel::SetLights(unsigned bits)
{
    const std::pair<QLabel*, unsigned> list[] = {
        {lgtTX, dnc::kLightTx}, {lgtRX, dnc::kLightRx}, {lgtDSR, dnc::kLightDsr}};
    // Every lamp is set on each call, so bits must describe all three lines: a call with only
    // kLightTx lights TX and passes unlit for RX and DSR.
    for (auto [light, bit] : list)
        panLights->SetLit(light, (bits & bit) != 0);
}

void DncPanel::ShowLightsIdle() { panLights->ShowIdle(); }

void DncPanel::SetStartUnderline(bool on)
{
    // Works on a copy of the current font, so size and weight survive and only the underline
    // changes.
    QFont f = cmdStart->font();
    f.setUnderline(on);
    cmdStart->setFont(f);
}
