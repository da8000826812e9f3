/*
 * Edits the communication settings of one machine, the host's current one, in a dialog of three
 * pages. The constructor builds the pages and copies the machine's entry into the controls. From
 * then on the user's changes live in the controls, in triggerStage for the trigger characters and
 * in pendingDevices_ for the devices behind the port numbers. cmdOkClick checks and gathers them,
 * writes the ini file and then updates the host's list, while Cancel leaves the entry as it was.
 * The trigger fields of both pages share the table kTriggers and a tag that ties each field to its
 * place in triggerStage.
 */
#include "dnc/qt/frmDNCParms.h"

#include "dnc/CaretNotation.h"
#include "dnc/MachineList.h"
#include "dnc/MachineSettings.h"
#include "dnc/PortNames.h"
#include "dnc/TtyDevice.h"
#include "dnc/qt/DeviceChoice.h"
#include "dnc/qt/DncHost.h"
#include "dnc/qt/frmDNCichar.h"
#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

TDNCParmsForm* DNCParmsForm = nullptr;

namespace {

QString Lang(int n, const char* english)
{
    return platform::fromUtf8(LangTextOr(n, english));
}

// One trigger of four characters. The prefix plus a digit from 1 to 4 gives the object name of a
// field, caption and desc are text numbers with their English wording beside them, and toControl
// picks the arrow shown for the trigger.
struct TriggerRow {
    const char* prefix;
    int caption;
    const char* english;
    int desc;
    const char* descEnglish;
    bool toControl;
};

// The position of a row is part of its meaning: row n owns the codes 4n to 4n+3 in triggerStage
// and the field tags of the same numbers, so row 5 has 20 to 23. Rows 0 to 3 and 8 to 9 belong to
// the Send page, rows 4 to 7 to the Receive page. Moving or inserting a row shifts all of this,
// and the page test in BuildTriggerPage has to follow.
const TriggerRow kTriggers[10] = {
    {"txtTrigStartDown", 1070, "Start command character(s):", 1138,
     "Character(s) sent TO CNC control to tell it to start receiving data.", true},
    {"txtRespStartDown", 1071, "Ready response character(s):", 1139,
     "Character(s) sent FROM CNC control when ready to receive data.", false},
    {"txtTrigStopDown", 1073, "Stop command character(s):", 1140,
     "Character(s) sent TO CNC control to tell it that data transfer is complete.", true},
    {"txtRespStopDown", 1074, "Done response character(s):", 1141,
     "Character(s) sent FROM CNC control to acknowledge that data transfer is complete.", false},
    {"txtTrigStartUp", 1070, "Start command character(s):", 1142,
     "Character(s) sent TO CNC control to tell it that computer is ready to receive uploaded data.", true},
    {"txtRespStartUp", 1071, "Ready response character(s):", 1143,
     "Character(s) sent FROM CNC control to indicate start of upload.", false},
    {"txtTrigStopUp", 1073, "Stop command character(s):", 1144,
     "Character(s) sent TO CNC control to acknowledge that upload has finished.", true},
    {"txtRespStopUp", 1074, "Done response character(s):", 1145,
     "Character(s) sent FROM CNC control to indicate that it has finished uploading data.", false},
    {"txtDataStartDown", 1120, "Start sequence:", 1146,
     "No data is sent until the characters specified here are found in the NC program.", true},
    {"txtDataEndDown", 1121, "End sequence:", 1147,
     "Sending stops when the characters specified here are found in the NC program.", true},
};

// Filling an empty list makes its row 0 current without being asked, so a list whose value fits no
// row has to be cleared through Select.
QComboBox* List(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setEditable(false);
    c->setContextMenuPolicy(Qt::NoContextMenu);
    return c;
}

QCheckBox* Box(QWidget* parent, const char* name, int n, const char* english)
{
    auto* b = new QCheckBox(Lang(n, english), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The layout makes content a child of the new group box, so callers may create it without a parent
// or with a different one.
QGroupBox* Group(QWidget* parent, int n, const char* english, QWidget* content)
{
    auto* g = new QGroupBox(Lang(n, english), parent);
    auto* l = new QVBoxLayout(g);
    l->addWidget(content);
    return g;
}

QLineEdit* Field(QWidget* parent, const char* name)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setContextMenuPolicy(Qt::NoContextMenu);
    return f;
}

// Index -1 means no selection and leaves the list blank. In a list of 2 rows, position 1 selects
// the second, while 2 or -1 clears the selection. cmdOkClick therefore has to expect an index of
// -1.
void Select(QComboBox* c, int position)
{
    c->setCurrentIndex(position >= 0 && position < c->count() ? position : -1);
}

// Only the Base role is changed. The Button colour read from the same palette stays intact, so a
// field can be switched back and forth as often as needed.
void SetFieldColour(QLineEdit* f, bool current)
{
    QPalette p = f->palette();
    p.setColor(QPalette::Base, current ? QColor(Qt::white) : f->palette().color(QPalette::Button));
    f->setPalette(p);
}

} // namespace

// The order matters: the pages come first because they create the controls, then the port list,
// then the plain values, and last the trigger fields, which need both the format buttons and
// triggerStage.
TDNCParmsForm::TDNCParmsForm(DncHost& host) : QDialog(host.window()), host_(host)
{
    setObjectName(QStringLiteral("DNCParmsForm"));
    resize(713, 412);
    RegData* settings = host.regData();
    // Without registry data the port names work from a null registry pointer and a fixed key path.
    // The destructor deletes this object.
    ports_ = new dnc::PortNames(settings ? &settings->GetRegistry() : nullptr,
                                settings ? settings->GetKeyPath() : std::string("\\Software\\tessik10"));

    pageControlMain = new QTabWidget(this);
    pageControlMain->setObjectName(QStringLiteral("pageControlMain"));
    tabDNCGeneral = BuildGeneralPage();
    tabDNCSend = BuildTriggerPage(true);
    tabDNCReceive = BuildTriggerPage(false);
    pageControlMain->addTab(tabDNCGeneral, Lang(1050, "General Specifications"));
    pageControlMain->addTab(tabDNCSend, Lang(1083, "Send"));
    pageControlMain->addTab(tabDNCReceive, Lang(1082, "Receive"));
    pageControlMain->setCurrentIndex(0);

    cmdOk = new QPushButton(Lang(306, "OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(Lang(326, "Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // would then press one of them. The Device button is treated the same way.
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(pageControlMain, 1);
    main->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &TDNCParmsForm::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the pages have been added, because adding the first tab already changes the
    // current page and would call the slot during construction.
    connect(pageControlMain, &QTabWidget::currentChanged, this, &TDNCParmsForm::pageControlMainChange);

    // The machine's values into the controls. The caller checked curMachine.
    const int index = host.curMachine();
    // If the index is outside the list, the controls show the values of a default-constructed
    // entry.
    dnc::MEntry entry;
    if (index >= 0 && index < static_cast<int>(host.machines().size()))
        entry = host.machines()[static_cast<size_t>(index)];
    // funct is a set of bits: 1 for the Send menu, 2 for the Receive menu, 4 for immediate send. A
    // value of 6 leaves the first box clear and checks the other two. cmdOkClick puts the bits
    // together again.
    cbDownload->setChecked(entry.funct & 1);
    cbUpload->setChecked(entry.funct & 2);
    cbImmediateOk->setChecked(entry.funct & 4);
    FillPortList();
    // For these lists the second argument is the value that belongs to row 0 and the third is the
    // number of rows. Data bits start at 7 with 2 rows, so 8 is row 1. The same starting value has
    // to be given to ValueOfPosition in cmdOkClick, or a value would come back shifted; the row
    // count has to follow the items added in BuildGeneralPage.
    Select(comboPort, dnc::ListPosition(entry.port, 1, comboPort->count()));
    Select(comboSpeed, dnc::TextPosition(dnc::SettingsSpeeds(), entry.speed));
    Select(comboDataBits, dnc::ListPosition(entry.dataBits, 7, 2));
    Select(comboStopBits, dnc::ListPosition(entry.stopBits, 1, 2));
    Select(comboParity, dnc::ListPosition(entry.parity, 0, 3));
    Select(comboHandshake, dnc::ListPosition(entry.handshake, 0, 4));
    Select(comboProtocol, dnc::ListPosition(entry.protocol, 0, 4));
    txtDelay->setText(QString::number(entry.delay));
    txtCDelay->setText(QString::number(entry.cDelay));
    txtDownExt->setText(platform::fromCp1252(entry.extDn));
    Select(comboCCode, dnc::ListPosition(entry.charCode, 0, 2));
    Select(comboEOB, dnc::ListPosition(entry.eob, 0, 3));
    cbNulls->setChecked(entry.noSendNulls);
    cbSpaces->setChecked(entry.noSendSpaces);
    cbComments->setChecked(entry.noSendComments);
    cbNullsUp->setChecked(entry.noReceiveNulls);
    cbSpacesUp->setChecked(entry.noReceiveSpaces);
    cbCommentsUp->setChecked(entry.noReceiveComments);
    cbRemBlankLines->setChecked(entry.remBlankLines);
    cbDripFeed->setChecked(entry.dripFeed);
    cbNoSendLT32->setChecked(entry.noSendLT32);
    cbNoSendGT127->setChecked(entry.noSendGT127);
    cbNoReceiveLT32->setChecked(entry.noReceiveLT32);
    cbNoReceiveGT127->setChecked(entry.noReceiveGT127);
    cbNullsAtStart->setChecked(entry.nullsAtStart);
    cbNullsAtEnd->setChecked(entry.nullsAtEnd);
    cbProcessIncludes->setChecked(entry.processIncludes);
    // Has to come before ShowPageTriggers, which reads the format from the buttons set here.
    ShowTriggerFormat();
    // Mode 0 turns the stored filter into the text to edit, and cmdOkClick uses mode 1 for the way
    // back.
    txtCharsFilterOut->setText(platform::fromCp1252(dnc::EncodeControlChars(entry.filterDn, 0)));
    txtCharsFilterIn->setText(platform::fromCp1252(dnc::EncodeControlChars(entry.filterUp, 0)));
    // The working copy of the 40 trigger codes. The machine's entry gets them back through
    // StoreStage when OK is pressed.
    triggerStage = dnc::StageOf(entry);
    for (int n = 0; n < 10; ++n)
        LoadTriggerEdits(QString::fromLatin1(kTriggers[n].prefix), n);
    // Setting a radio button from code sends no clicked signal, so the fields have to be brought
    // into the chosen format here.
    ShowPageTriggers(true);
    ShowPageTriggers(false);
}

TDNCParmsForm::~TDNCParmsForm()
{
    delete ports_; // the Insert Character window goes with the dialog as its child
}

// Creates the controls without the machine's values, which the constructor fills in later. In the
// lists with fixed items the row number stands for the stored value, so reordering the items would
// change what existing settings mean.
QWidget* TDNCParmsForm::BuildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabDNCGeneral"));
    auto* grid = new QGridLayout(page);

    auto* caps = new QWidget;
    auto* capsLayout = new QVBoxLayout(caps);
    cbDownload = Box(caps, "cbDownload", 1052, "Show on Send menu");
    cbUpload = Box(caps, "cbUpload", 1053, "Show on Receive menu");
    capsLayout->addWidget(cbDownload);
    capsLayout->addWidget(cbUpload);
    grid->addWidget(Group(page, 1051, "Capabilities", caps), 0, 0);

    auto* port = new QWidget;
    port->setContextMenuPolicy(Qt::NoContextMenu);
    auto* portLayout = new QGridLayout(port);
    comboPort = List(port, "comboPort", {});
    cmdDevice = new QPushButton(QStringLiteral("Device..."), port);
    cmdDevice->setObjectName(QStringLiteral("cmdDevice"));
    cmdDevice->setAutoDefault(false);
    cmdDevice->setToolTip(QStringLiteral("The device this port number stands for"));
    lblPortDevice = new QLabel(port);
    lblPortDevice->setObjectName(QStringLiteral("lblPortDevice"));
    portLayout->addWidget(comboPort, 0, 0);
    portLayout->addWidget(cmdDevice, 0, 1);
    portLayout->addWidget(lblPortDevice, 1, 0, 1, 2);
    grid->addWidget(Group(page, 1062, "Port", port), 0, 1);
    // Any change of row, by the user or by Select, refreshes the device label and the Device
    // button.
    connect(comboPort, &QComboBox::currentIndexChanged, this, &TDNCParmsForm::ShowPortDevice);
    connect(cmdDevice, &QPushButton::clicked, this, &TDNCParmsForm::cmdDeviceClick);

    QStringList speeds;
    // Speeds are matched by their text and not by row number, so this list can change its order
    // without affecting stored values.
    for (const std::string& s : dnc::SettingsSpeeds())
        speeds << QString::fromStdString(s);
    comboSpeed = List(page, "comboSpeed", speeds);
    grid->addWidget(Group(page, 1063, "Speed", comboSpeed), 0, 2);
    comboDataBits = List(page, "comboDataBits", {"7", "8"});
    grid->addWidget(Group(page, 1058, "Data Bits", comboDataBits), 1, 0);
    comboStopBits = List(page, "comboStopBits", {"1", "2"});
    grid->addWidget(Group(page, 1059, "Stop Bits", comboStopBits), 1, 1);
    comboParity = List(page, "comboParity", {Lang(1109, "None"), Lang(1110, "Odd"), Lang(1111, "Even")});
    grid->addWidget(Group(page, 1060, "Parity", comboParity), 1, 2);
    comboHandshake = List(page, "comboHandshake",
                          {Lang(1109, "None"), Lang(1112, "Xon / Xoff"), Lang(1113, "Hardware"),
                           Lang(1114, "Xon/Xoff/Hardware")});
    grid->addWidget(Group(page, 1054, "Handshaking", comboHandshake), 2, 0);
    comboProtocol = List(page, "comboProtocol", {"ASCII", "Xmodem", "Xmodem CRC", "1K Xmodem"});
    grid->addWidget(Group(page, 1055, "Protocol", comboProtocol), 2, 1);
    comboCCode = List(page, "comboCCode", {"ASCII", "EIA"});
    grid->addWidget(Group(page, 1061, "Character Code", comboCCode), 2, 2);
    comboEOB = List(page, "comboEOB", {"CRLF", "CR", "LF"});
    grid->addWidget(Group(page, 1057, "EOB", comboEOB), 3, 0);

    auto* delays = new QWidget;
    auto* delayLayout = new QGridLayout(delays);
    txtDelay = Field(delays, "txtDelay");
    txtCDelay = Field(delays, "txtCDelay");
    // The validator keeps out everything but digits, which also rules out a minus sign. It sets no
    // upper limit, so the range is checked in cmdOkClick.
    for (QLineEdit* f : {txtDelay, txtCDelay})
        f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), f));
    delayLayout->addWidget(new QLabel(Lang(1107, "Between blocks:")), 0, 0);
    delayLayout->addWidget(txtDelay, 0, 1);
    delayLayout->addWidget(new QLabel(Lang(1108, "Between characters:")), 1, 0);
    delayLayout->addWidget(txtCDelay, 1, 1);
    grid->addWidget(Group(page, 1056, "Delay (MSec)", delays), 3, 1, 1, 2);

    cbDripFeed = Box(page, "cbDripFeed", 1072, "Single CNC block per buffer for Xon/Xoff");
    grid->addWidget(cbDripFeed, 4, 0, 1, 2);
    auto* lblAsteriskExplain = new QLabel(Lang(1187, "* Port appears available"), page);
    lblAsteriskExplain->setObjectName(QStringLiteral("lblAsteriskExplain"));
    grid->addWidget(lblAsteriskExplain, 4, 2);

    // The filter takes over the keyboard handling of these lists, see eventFilter.
    for (QComboBox* c : {comboPort, comboSpeed, comboDataBits, comboStopBits, comboParity, comboCCode, comboEOB,
                         comboHandshake, comboProtocol})
        c->installEventFilter(this);
    return page;
}

// Builds the Send or the Receive page with the same code. The controls are made in local variables
// and then handed to the members of the page in question, so the members of the other page are not
// touched. Both pages have to be built before the constructor fills in any values.
QWidget* TDNCParmsForm::BuildTriggerPage(bool send)
{
    auto* page = new QWidget;
    page->setObjectName(send ? QStringLiteral("tabDNCSend") : QStringLiteral("tabDNCReceive"));
    auto* grid = new QGridLayout(page);

    auto* filters = new QWidget;
    auto* f = new QGridLayout(filters);
    QLineEdit* chars = Field(filters, send ? "txtCharsFilterOut" : "txtCharsFilterIn");
    f->addWidget(new QLabel(Lang(1065, "Characters:")), 0, 0);
    f->addWidget(chars, 0, 1);
    QCheckBox* nulls = Box(filters, send ? "cbNulls" : "cbNullsUp", 1066, "Nulls");
    QCheckBox* spaces = Box(filters, send ? "cbSpaces" : "cbSpacesUp", 1067, "Spaces");
    QCheckBox* comments = Box(filters, send ? "cbComments" : "cbCommentsUp", 1068, "Comments");
    QCheckBox* lt32 = Box(filters, send ? "cbNoSendLT32" : "cbNoReceiveLT32", 1094, "Characters below ASCII 32");
    QCheckBox* gt127 = Box(filters, send ? "cbNoSendGT127" : "cbNoReceiveGT127", 1095, "Characters above ASCII 127");
    f->addWidget(nulls, 1, 0);
    f->addWidget(spaces, 1, 1);
    f->addWidget(comments, 2, 0);
    f->addWidget(lt32, 3, 0, 1, 2);
    f->addWidget(gt127, 4, 0, 1, 2);
    if (send) {
        txtCharsFilterOut = chars;
        cbNulls = nulls, cbSpaces = spaces, cbComments = comments, cbNoSendLT32 = lt32, cbNoSendGT127 = gt127;
    } else {
        txtCharsFilterIn = chars;
        cbNullsUp = nulls, cbSpacesUp = spaces, cbCommentsUp = comments, cbNoReceiveLT32 = lt32,
        cbNoReceiveGT127 = gt127;
        // Text 336 is preferred when the language file has it, otherwise 1093 is used.
        const int blank = HasLangText(336) ? 336 : 1093;
        cbRemBlankLines = Box(filters, "cbRemBlankLines", blank, "Remove blank lines");
        f->addWidget(cbRemBlankLines, 2, 1);
    }
    grid->addWidget(Group(page, 1064, send ? "Do Not Send..." : "Do Not Receive...", filters), 0, 0);

    // Event triggers: four fields per trigger, the format buttons, the description and pictures.
    auto* triggers = new QWidget;
    auto* t = new QGridLayout(triggers);
    int row = 0;
    for (int n = 0; n < 10; ++n) {
        // Picks rows 0 to 3, 8 and 9 for the Send page and 4 to 7 for the Receive page, so the two
        // calls together create each of the 40 fields once.
        const bool sendTrigger = n < 4 || n >= 8;
        if (sendTrigger != send)
            continue;
        t->addWidget(new QLabel(Lang(kTriggers[n].caption, kTriggers[n].english)), row, 0);
        for (int k = 0; k < 4; ++k) {
            QLineEdit* e = Field(triggers, "");
            e->setObjectName(QString::fromLatin1(kTriggers[n].prefix) + QString::number(k + 1));
            // The tag is the index into triggerStage and triggerEdits. The third field of trigger
            // 5 gets 4 * 5 + 2 = 22, and 22 / 4 gives trigger 5 again wherever a field has to be
            // traced back to its row.
            e->setProperty("tag", 4 * n + k);
            // Nothing can be typed here. A click makes the field the current one and opens the
            // Insert Character window.
            e->setReadOnly(true);
            e->setFixedWidth(64);
            SetFieldColour(e, false);
            e->installEventFilter(this);
            // Both pages share this vector. Whichever is built first sizes it for all ten
            // triggers, and the slots of the other page stay null until that page is built, which
            // is why the loops over it test for null.
            if (triggerEdits.size() < 40)
                triggerEdits.resize(40, nullptr);
            triggerEdits[static_cast<size_t>(4 * n + k)] = e;
            t->addWidget(e, row, k + 1);
        }
        ++row;
    }
    auto* formats = new QWidget;
    auto* fl = new QHBoxLayout(formats);
    auto* group = new QButtonGroup(formats);
    QRadioButton* opts[4];
    const char* names[2][4] = {{"optCtrlDn", "optSOHDn", "optHexDn", "optDecDn"},
                               {"optCtrlUp", "optSOHUp", "optHexUp", "optDecUp"}};
    const char* captions[4] = {"\"Ctrl\" format", "\"SOH\" format", "Hexadecimal", "Decimal"};
    for (int i = 0; i < 4; ++i) {
        opts[i] = new QRadioButton(Lang(1075 + i, captions[i]), formats);
        opts[i]->setObjectName(QString::fromLatin1(names[send ? 0 : 1][i]));
        group->addButton(opts[i], i);
        fl->addWidget(opts[i]);
        // The format buttons redraw the fields of their own page only, so the two pages can show
        // different formats at the same time.
        connect(opts[i], &QRadioButton::clicked, this, [this, send] { ShowPageTriggers(send); });
    }
    t->addWidget(formats, row++, 0, 1, 5);
    auto* desc = new QLabel(triggers);
    desc->setObjectName(send ? QStringLiteral("lblDesc") : QStringLiteral("lblDescUp"));
    desc->setWordWrap(true);
    auto* pictures = new QHBoxLayout;
    QLabel* imgs[4];
    // The pictures stand in this order from left to right: computer, arrow right, arrow left,
    // control. A right arrow thus points from the computer to the control.
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_ComputerIcon, QStyle::SP_ArrowRight, QStyle::SP_ArrowLeft,
                                             QStyle::SP_DriveHDIcon};
    const char* imgNames[2][4] = {{"imgLaptop", "imgArrowRt", "imgArrowLt", "imgControl"},
                                  {"imgLaptopUp", "imgArrowRtUp", "imgArrowLtUp", "imgControlUp"}};
    for (int i = 0; i < 4; ++i) {
        imgs[i] = new QLabel(triggers);
        imgs[i]->setObjectName(QString::fromLatin1(imgNames[send ? 0 : 1][i]));
        imgs[i]->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));
        // Hidden at rest, without giving up their room: nothing around them moves.
        QSizePolicy keep = imgs[i]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        imgs[i]->setSizePolicy(keep);
        imgs[i]->hide();
        pictures->addWidget(imgs[i]);
    }
    t->addLayout(pictures, row++, 0, 1, 5);
    t->addWidget(desc, row++, 0, 1, 5);
    // On the Send page the triggers span three rows, because the editor and miscellaneous groups
    // sit under the filters in rows 1 and 2. The Receive page has the filters alone.
    grid->addWidget(Group(page, 1069, "Event triggers", triggers), 0, 1, send ? 3 : 1, 1);
    if (send) {
        optCtrlDn = opts[0], optSOHDn = opts[1], optHexDn = opts[2], optDecDn = opts[3];
        lblDesc = desc;
        imgLaptop = imgs[0], imgArrowRt = imgs[1], imgArrowLt = imgs[2], imgControl = imgs[3];

        auto* editor = new QWidget;
        auto* el = new QGridLayout(editor);
        cbImmediateOk = Box(editor, "cbImmediateOk", 1081, "Allow Immediate Send");
        txtDownExt = Field(editor, "txtDownExt");
        el->addWidget(new QLabel(Lang(1080, "Associated Extension:")), 0, 0);
        el->addWidget(txtDownExt, 0, 1);
        el->addWidget(cbImmediateOk, 1, 0, 1, 2);
        grid->addWidget(Group(page, 1079, "Editor operation", editor), 1, 0);

        auto* misc = new QWidget;
        auto* ml = new QVBoxLayout(misc);
        cbNullsAtStart = Box(misc, "cbNullsAtStart", 1098, "Precede program with nulls");
        cbNullsAtEnd = Box(misc, "cbNullsAtEnd", 1099, "Follow program with nulls");
        cbProcessIncludes = Box(misc, "cbProcessIncludes", 1122, "Process INCLUDE lines");
        ml->addWidget(cbNullsAtStart);
        ml->addWidget(cbNullsAtEnd);
        ml->addWidget(cbProcessIncludes);
        grid->addWidget(Group(page, 368, "Miscellaneous", misc), 2, 0);
    } else {
        optCtrlUp = opts[0], optSOHUp = opts[1], optHexUp = opts[2], optDecUp = opts[3];
        lblDescUp = desc;
        imgLaptopUp = imgs[0], imgArrowRtUp = imgs[1], imgArrowLtUp = imgs[2], imgControlUp = imgs[3];
    }
    return page;
}

// Row i stands for port i + 1, so COM1 is row 0 and COM1024 is row 1023. The rows have to stay
// without gaps, because the port number is worked out from the row both here and in
// cmdDeviceClick.
void TDNCParmsForm::FillPortList()
{
    // The first item added becomes current and would call ShowPortDevice before its device path
    // has been set.
    const QSignalBlocker quiet(comboPort);
    comboPort->clear();
    for (int n = 1; n <= 1024; ++n) {
        QString text = QStringLiteral("COM%1").arg(n);
        if (ports_->IsPortAvailable(n))
            text += QStringLiteral(" *");
        comboPort->addItem(text);
        const QString device = platform::fromUtf8(ports_->DevicePath(n));
        // ShowPortDevice reads the path back from this role; the tooltip role shows the same path
        // when the mouse rests on the row.
        comboPort->setItemData(n - 1, device, Qt::UserRole);
        comboPort->setItemData(n - 1, device, Qt::ToolTipRole);
    }
}

// Works from the data stored in the list row and not from ports_, so a device chosen but not yet
// stored is shown as well.
void TDNCParmsForm::ShowPortDevice()
{
    const int i = comboPort->currentIndex();
    lblPortDevice->setText(i >= 0 ? comboPort->itemData(i, Qt::UserRole).toString() : QString());
    // A mapping can be changed only with a port selected and a registry to store it in.
    cmdDevice->setEnabled(i >= 0 && host_.regData());
}

void TDNCParmsForm::cmdDeviceClick()
{
    const int i = comboPort->currentIndex();
    if (i < 0 || !host_.regData())
        return;
    // Rows count from 0 and ports from 1, so row 2 is COM3.
    const int n = i + 1;
    // A choice made earlier in this dialog takes precedence over the stored path, which ports_
    // still reports until OK.
    const auto pending = pendingDevices_.find(n);
    TDeviceChoice choice(this, QStringLiteral("COM%1").arg(n),
                         pending != pendingDevices_.end() ? pending->second : ports_->DevicePath(n));
    if (choice.exec() != QDialog::Accepted || choice.Chosen().empty())
        return;
    // Stored with the machine's settings on OK; Cancel leaves the mapping.
    pendingDevices_[n] = choice.Chosen();
    // The row is rebuilt as FillPortList would build it, but with the star decided by the newly
    // chosen device, since ports_ does not know of the choice yet.
    QString text = QStringLiteral("COM%1").arg(n);
    if (dnc::IsDevicePresent(choice.Chosen()))
        text += QStringLiteral(" *");
    comboPort->setItemText(i, text);
    const QString device = platform::fromUtf8(choice.Chosen());
    comboPort->setItemData(i, device, Qt::UserRole);
    comboPort->setItemData(i, device, Qt::ToolTipRole);
    // The current row stays the same, so no index signal arrives to refresh the label.
    ShowPortDevice();
}

// Writes each pending choice as a string value named after its port, COM3 for instance, under the
// ports key. Returns true when there is nothing to write or no registry data, and false after
// reporting the first write that fails.
bool TDNCParmsForm::StorePendingDevices()
{
    if (pendingDevices_.empty() || !host_.regData())
        return true;
    platform::Registry& reg = host_.regData()->GetRegistry();
    const std::string key = ports_->PortsKey();
    // The loop ends at the first failure. Values written before it stay in the registry, and the
    // map keeps all its entries, since it is cleared only after the last write has succeeded.
    for (const auto& [n, path] : pendingDevices_)
        if (!reg.CreateKey(key) || !reg.WriteString(key, "COM" + std::to_string(n), path)) {
            platform::prompter().error(host_.msgCaption(), "Unable to store the device of COM" + std::to_string(n) +
                                                                ": " + reg.LastError());
            return false;
        }
    pendingDevices_.clear();
    return true;
}

void TDNCParmsForm::showEvent(QShowEvent* e)
{
    // A dialog can get several show events. The stored position is applied at the first one only,
    // so that a later one does not move a window the user has placed.
    if (!shownOnce_) {
        shownOnce_ = true;
        const auto& pos = host_.dialogPos();
        if (pos[0] != DncHost::kNeverPlaced)
            platform::placeWindow(*this, QPoint(pos[0], pos[1]));
        // FillPortList leaves row 0 current with its signals blocked. If the machine's port is
        // that row, selecting it is no change and sends no signal, so the label has to be filled
        // here.
        ShowPortDevice();
    }
    QDialog::showEvent(e);
}

// Both accept and reject end up here, so the position is remembered whether the settings were
// stored or not. It is read before the base class hides the window.
void TDNCParmsForm::done(int result)
{
    host_.dialogPos() = platform::framePositionXY(*this);
    if (FrmInsertChar)
        FrmInsertChar->close();
    QDialog::done(result);
}

// Serves two kinds of widget: the lists of the General page, whose keys it restricts, and the
// trigger fields, recognised by their tag property. Returning true swallows the event, and
// returning false lets the widget handle it as usual.
bool TDNCParmsForm::eventFilter(QObject* watched, QEvent* e)
{
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        // The lists take no typing: of the keys only Up and Down move the selection.
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // These keep their normal meaning, so the focus can move on and Escape can still close
            // the dialog.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
                return false;
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                const int step = key == Qt::Key_Up ? -1 : 1;
                // With nothing selected, Up and Down both go to row 0. Otherwise the step stops at
                // the ends: in a list of 2 rows, Down on row 1 gives 2, which is out of range and
                // ignored.
                const int to = combo->currentIndex() < 0 ? 0 : combo->currentIndex() + step;
                if (to >= 0 && to < combo->count())
                    combo->setCurrentIndex(to);
            }
            // All other keys are swallowed, so typing a letter does not jump to a matching row.
            return true;
        }
        return false;
    }
    // The filter text and delay fields carry no tag, so they would pass through untouched.
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->property("tag").isValid()) {
        if (e->type() == QEvent::MouseButtonPress) {
            txtTrigStartDown1Click(field);
        } else if (e->type() == QEvent::FocusOut) {
            // The Insert Character window becoming the active window is no
            // exit from the field: the user inserts into it from there.
            const bool toInsertWindow =
                static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && FrmInsertChar;
            // While the Insert Character window exists, any loss of focus caused by a change of
            // active window leaves the field marked as current. Moving to another control in the
            // dialog has a different reason and does end the entry.
            if (!toInsertWindow)
                txtTrigStartDown1Exit(field);
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Gives the number of the checked format button, in the order of the button array: 0 Ctrl, 1 SOH,
// 2 hexadecimal, 3 decimal.
int TDNCParmsForm::PageFormat(bool sendPage) const
{
    const std::array<QRadioButton*, 4> buttons = sendPage ? std::array{optCtrlDn, optSOHDn, optHexDn, optDecDn}
                                                          : std::array{optCtrlUp, optSOHUp, optHexUp, optDecUp};
    // Button 0 needs no test, because format 0 is also the answer when no button is checked.
    for (int i = 3; i > 0; --i)
        if (buttons[static_cast<size_t>(i)]->isChecked())
            return i;
    return 0;
}

int TDNCParmsForm::GetTriggerFormat() const
{
    return PageFormat(pageControlMain->currentWidget() != tabDNCReceive);
}

// Both pages start with the one format the host keeps. After that each page follows its own
// buttons, and cmdOkClick stores the format that GetTriggerFormat reports.
void TDNCParmsForm::ShowTriggerFormat()
{
    const std::array<QRadioButton*, 4> pages[2] = {{optCtrlDn, optSOHDn, optHexDn, optDecDn},
                                                   {optCtrlUp, optSOHUp, optHexUp, optDecUp}};
    for (const auto& buttons : pages) {
        // A value outside 0-3 checks none.
        for (QRadioButton* b : buttons) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        const int format = host_.triggerFormat();
        if (format >= 0 && format <= 3)
            buttons[static_cast<size_t>(format)]->setChecked(true);
    }
}

// Writes one code from triggerStage into its field in the given format. The code is taken from the
// stage and never from the text on show, so switching between formats loses nothing.
void TDNCParmsForm::ShowTriggerChar(QLineEdit* field, int format)
{
    if (!field)
        return;
    const int tag = field->property("tag").toInt();
    const int code = triggerStage[static_cast<size_t>(tag)];
    // Zero marks an unused place. The field keeps its text, so emptying it is left to
    // LoadTriggerEdits.
    if (code == 0)
        return;
    field->setText(platform::fromCp1252(dnc::TriggerFieldText(code, format)));
}

QLineEdit* TDNCParmsForm::FindTriggerEdit(const QString& name) const
{
    for (QLineEdit* e : triggerEdits)
        if (e && e->objectName() == name)
            return e;
    return nullptr;
}

// Sets the four fields of one trigger from the stage, as raw characters or empty. In the
// constructor ShowPageTriggers then replaces the raw characters with formatted text, while the
// empty fields stay as they are set here.
void TDNCParmsForm::LoadTriggerEdits(const QString& prefix, int trigger)
{
    for (int k = 0; k < 4; ++k)
        if (QLineEdit* e = FindTriggerEdit(prefix + QString::number(k + 1))) {
            const unsigned char c = triggerStage[static_cast<size_t>(4 * trigger + k)];
            e->setText(c ? platform::fromCp1252(std::string(1, static_cast<char>(c))) : QString());
        }
}

// Tells the pages apart by parentage, so it also works for a field on a page that is not showing.
// It depends on tabDNCSend having been set.
bool TDNCParmsForm::OnSendPage(const QLineEdit* field) const
{
    return field && tabDNCSend->isAncestorOf(field);
}

bool TDNCParmsForm::TriggerPageShowing() const
{
    return pageControlMain->currentWidget() != tabDNCGeneral;
}

// Redraws the trigger fields of one page in that page's own format. A false result of OnSendPage
// means the Receive page, since trigger fields exist on these two pages only.
void TDNCParmsForm::ShowPageTriggers(bool sendPage)
{
    const int format = PageFormat(sendPage);
    for (QLineEdit* e : triggerEdits)
        if (e && OnSendPage(e) == sendPage)
            ShowTriggerChar(e, format);
}

// Makes a trigger field, on either page, the current one: it turns white, its description appears,
// and the pictures show which way the characters travel. One arrow is shown and the other hidden,
// according to toControl.
void TDNCParmsForm::txtTrigStartDown1Click(QLineEdit* field)
{
    curTrigEdit = field;
    SetFieldColour(field, true);
    const bool send = OnSendPage(field);
    const int trigger = field->property("tag").toInt() / 4;
    DescribeTrigger(field);
    (send ? imgLaptop : imgLaptopUp)->show();
    (send ? imgControl : imgControlUp)->show();
    (send ? imgArrowRt : imgArrowRtUp)->setVisible(kTriggers[trigger].toControl);
    (send ? imgArrowLt : imgArrowLtUp)->setVisible(!kTriggers[trigger].toControl);
    if (!FrmInsertChar) {
        // The pointer has to be set before show(). Showing the window takes the focus from the
        // field, and eventFilter needs the pointer to see that this is no exit.
        FrmInsertChar = new TFrmInsertChar(*this);
        FrmInsertChar->show();
    }
}

// Puts the description of the field's trigger on its page. It reads the stage afresh, so calling
// it again after a code has changed brings the note up to date.
void TDNCParmsForm::DescribeTrigger(QLineEdit* field)
{
    if (!field)
        return;
    const bool send = OnSendPage(field);
    const int trigger = field->property("tag").toInt() / 4;
    QString text = Lang(kTriggers[trigger].desc, kTriggers[trigger].descEnglish);
    // The note depends on the codes now in the stage and is written in the page's display format.
    // An empty note adds no line.
    const std::string gap = dnc::TriggerGapNote(triggerStage, trigger, PageFormat(send));
    if (!gap.empty())
        text += "\n" + platform::fromCp1252(gap);
    (send ? lblDesc : lblDescUp)->setText(text);
}

// Undoes the display made by the click. curTrigEdit keeps pointing to the field.
void TDNCParmsForm::txtTrigStartDown1Exit(QLineEdit* field)
{
    SetFieldColour(field, false);
    lblDesc->clear();
    lblDescUp->clear();
    // Clears the pictures of both pages, so it does not matter which page the field is on.
    for (QLabel* l : {imgLaptop, imgControl, imgArrowRt, imgArrowLt, imgLaptopUp, imgControlUp, imgArrowRtUp,
                      imgArrowLtUp})
        l->hide();
}

// The field the Insert Character window was opened for is on a page that no longer shows, so the
// window is closed.
void TDNCParmsForm::pageControlMainChange()
{
    if (FrmInsertChar)
        FrmInsertChar->close();
}

// Checks first and stores afterwards: the machine index, then the two delays, then a copy of the
// entry is filled, written to the ini file and finally put into the host's list. A return before
// the file has been written leaves the host's data as it was.
void TDNCParmsForm::cmdOkClick()
{
    const int index = host_.curMachine();
    if (index < 0 || index >= static_cast<int>(host_.machines().size())) {
        reject();
        return;
    }
    // A number that is not one, or out of range, is refused by name; nothing is stored.
    int32_t delays[2] = {0, 0};
    // The names appear in the error message, and their order matches delays: blocks first,
    // characters second.
    const std::pair<QLineEdit*, const char*> numbers[2] = {{txtDelay, "Delay between blocks"},
                                                           {txtCDelay, "Delay between characters"}};
    for (int k = 0; k < 2; ++k) {
        const auto [field, name] = numbers[k];
        const auto value = dnc::DelayFieldValue(field->text().toStdString());
        if (!value) {
            platform::prompter().error(host_.msgCaption(), std::string(name) + ": \"" + field->text().toStdString() +
                                                                "\" is not a whole number of milliseconds from 0 to " +
                                                                std::to_string(dnc::kMaxDelayMs) + ".");
            // OK can be pressed from any page, so the General page is brought forward to make the
            // field in question visible.
            pageControlMain->setCurrentWidget(tabDNCGeneral);
            field->setFocus();
            field->selectAll();
            return;
        }
        delays[k] = *value;
    }
    // While the General Specifications page shows, the Send page's buttons
    // give the display format stored.
    const int format = GetTriggerFormat();
    // Works on a copy of the current entry. Members without a control on this dialog keep their
    // values, and the list is not touched until the file has been written.
    dnc::MEntry e = host_.machines()[static_cast<size_t>(index)];
    // Only the three lowest bits are replaced. With funct 13, the first box cleared and the other
    // two checked, 13 & ~7 leaves 8, and adding 2 and 4 gives 14.
    e.funct = (e.funct & ~7) | (cbDownload->isChecked() ? 1 : 0) | (cbUpload->isChecked() ? 2 : 0) |
              (cbImmediateOk->isChecked() ? 4 : 0);
    // The starting value matches the one used in the constructor, and the present value goes along
    // as the third argument for a list with no row selected.
    e.port = dnc::ValueOfPosition(comboPort->currentIndex(), 1, e.port);
    // A speed list without a selection stores 4800, unlike the other lists, which pass on their
    // present value.
    e.speed = comboSpeed->currentIndex() < 0 ? 4800 : dnc::SpeedOfText(comboSpeed->currentText().toStdString());
    e.dataBits = dnc::ValueOfPosition(comboDataBits->currentIndex(), 7, e.dataBits);
    e.stopBits = dnc::ValueOfPosition(comboStopBits->currentIndex(), 1, e.stopBits);
    e.parity = dnc::ValueOfPosition(comboParity->currentIndex(), 0, e.parity);
    e.handshake = dnc::ValueOfPosition(comboHandshake->currentIndex(), 0, e.handshake);
    e.protocol = dnc::ValueOfPosition(comboProtocol->currentIndex(), 0, e.protocol);
    e.delay = delays[0];
    e.cDelay = delays[1];
    e.extDn = platform::toCp1252(txtDownExt->text());
    e.dripFeed = cbDripFeed->isChecked();
    e.charCode = dnc::ValueOfPosition(comboCCode->currentIndex(), 0, e.charCode);
    e.eob = dnc::ValueOfPosition(comboEOB->currentIndex(), 0, e.eob);
    e.noSendNulls = cbNulls->isChecked();
    e.noSendSpaces = cbSpaces->isChecked();
    e.noSendComments = cbComments->isChecked();
    // Mode 1 turns the edited text back into the characters to filter, the reverse of what the
    // constructor did.
    e.filterDn = dnc::EncodeControlChars(platform::toCp1252(txtCharsFilterOut->text()), 1);
    e.noReceiveNulls = cbNullsUp->isChecked();
    e.noReceiveSpaces = cbSpacesUp->isChecked();
    e.noReceiveComments = cbCommentsUp->isChecked();
    e.filterUp = dnc::EncodeControlChars(platform::toCp1252(txtCharsFilterIn->text()), 1);
    e.remBlankLines = cbRemBlankLines->isChecked();
    e.noSendLT32 = cbNoSendLT32->isChecked();
    e.noSendGT127 = cbNoSendGT127->isChecked();
    e.noReceiveLT32 = cbNoReceiveLT32->isChecked();
    e.noReceiveGT127 = cbNoReceiveGT127->isChecked();
    e.nullsAtStart = cbNullsAtStart->isChecked();
    e.nullsAtEnd = cbNullsAtEnd->isChecked();
    e.processIncludes = cbProcessIncludes->isChecked();
    // The trigger characters come from the stage and not from the fields, whose text depends on
    // the display format.
    dnc::StoreStage(triggerStage, e);

    // dnc.ini first: when it cannot be written nothing changes and the dialog stays.
    if (!host_.updateDncIni([&](platform::IniFile& ini) {
            ini.WriteInteger(dnc::kFormatSection, "Fmt", format);
            dnc::WriteMachineSection(ini, index, e);
        }))
        return;
    // The file has been written, so the copy now replaces the entry in memory and the two agree.
    host_.machines()[static_cast<size_t>(index)] = e;
    host_.triggerFormat() = format;
    StorePendingDevices();
    accept();
}
