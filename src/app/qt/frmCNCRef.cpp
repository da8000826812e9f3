/*
 * Shows an RTF reference text in a dialog with a search box that serves as both history and list
 * of terms. The first show restores position and history from the registry, then
 * CollectSearchTerms reads the file and fills both the text and the box. Searches go through Find,
 * which leaves the caret at the hit so that the next search can go on from there. Closing writes
 * the history and position back, and the dialog then deletes itself.
 */
#include "app/qt/frmCNCRef.h"

#include "app/PathParts.h"
#include "app/ReferenceTerms.h"
#include "app/RtfReader.h"
#include "app/frmBase.h"
#include "platform/Folders.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/qt/DesktopOpen.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/CommaText.h"
#include "settings/RegData.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

// The open dialog, or null. The code here only clears it, on closing and on destruction.
TCNCRef* CNCRef = nullptr;

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Writes the paragraphs at the cursor with their character formats. An empty document already
// holds one block, so a new block is inserted only between paragraphs: three paragraphs need two
// insertBlock calls.
void Insert(QTextCursor& cursor, const std::vector<rtf::Paragraph>& lines)
{
    bool first = true;
    for (const rtf::Paragraph& p : lines) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const rtf::Run& r : p.runs) {
            QTextCharFormat f;
            f.setFontWeight(r.format.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.format.italic);
            f.setFontUnderline(r.format.underline);
            // Sizes are held in half points, so 21 gives 10.5 pt.
            f.setFontPointSize(r.format.halfPoints / 2.0);
            f.setForeground(QColor::fromRgb(r.format.color));
            cursor.insertText(FromUtf8(r.text), f);
        }
    }
}

} // namespace

TCNCRef::TCNCRef(TMainForm& frame) : QDialog(&frame, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), frame_(frame)
{
    setObjectName(QStringLiteral("CNCRef"));
    // The dialog must be created with new, and pointers to it go stale after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpContext", 200);
    setWindowTitle(QStringLiteral("CNC Reference"));
    // The designed size, made smaller only where the screen is smaller.
    setMaximumSize(609, 604);
    setMinimumSize(420, 320);
    resize(609, 604);
    // Wholly on the screen, also where the designed place would reach below it.
    platform::placeWindow(*this, QPoint(362, 211), &frame);

    mruEditSearchArg = new QComboBox(this);
    mruEditSearchArg->setObjectName(QStringLiteral("mruEditSearchArg"));
    mruEditSearchArg->setEditable(true);
    mruEditSearchArg->setMaxCount(25);
    // mruEditSearchArgClick does the inserting itself, to keep the newest text first and without
    // doubles.
    mruEditSearchArg->setInsertPolicy(QComboBox::NoInsert);
    mruEditSearchArg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = mruEditSearchArg->font();
    bold.setBold(true);
    mruEditSearchArg->setFont(bold);
    cmdSearchAgain = new QToolButton(this);
    cmdSearchAgain->setObjectName(QStringLiteral("cmdSearchAgain"));
    cmdSearchAgain->setText(QStringLiteral("Search"));
    cmdSearchAgain->setToolTip(QStringLiteral("Search for text"));
    auto* panel1 = new QHBoxLayout;
    panel1->addWidget(mruEditSearchArg);
    panel1->addWidget(cmdSearchAgain);

    richeditRef = new QTextEdit(this);
    richeditRef->setObjectName(QStringLiteral("richeditRef"));
    richeditRef->setReadOnly(true);
    richeditRef->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    richeditRef->setFrameStyle(QFrame::NoFrame);
    richeditRef->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cmdRefresh = new QToolButton(this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setText(QStringLiteral("Reload"));
    cmdRefresh->setToolTip(QStringLiteral("Reload reference file and refresh search terms"));
    cmdEdit = new QPushButton(QStringLiteral("Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdEdit->setToolTip(QStringLiteral("Make changes to the reference file"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default, so Enter in the search box would otherwise also
    // press one of them.
    for (QPushButton* b : {cmdEdit, cmdClose})
        b->setAutoDefault(false);
    auto* panel2 = new QHBoxLayout;
    panel2->addWidget(cmdRefresh);
    panel2->addStretch();
    panel2->addWidget(cmdEdit);
    panel2->addWidget(cmdClose);

    auto* box = new QVBoxLayout(this);
    box->addLayout(panel1);
    box->addWidget(richeditRef, 1);
    box->addLayout(panel2);

    // A picked entry or an entered text searches from the top.
    connect(mruEditSearchArg, &QComboBox::textActivated, this, [this] { mruEditSearchArgClick(); });
    // With NoInsert, Enter on a text that is not in the list gives no textActivated, so this
    // signal is needed too. Where both arrive, the second call only repeats the search from the
    // top.
    connect(mruEditSearchArg->lineEdit(), &QLineEdit::returnPressed, this, [this] { mruEditSearchArgClick(); });
    connect(cmdSearchAgain, &QToolButton::clicked, this, &TCNCRef::cmdSearchAgainClick);
    connect(cmdRefresh, &QToolButton::clicked, this, &TCNCRef::cmdRefreshClick);
    connect(cmdEdit, &QPushButton::clicked, this, &TCNCRef::cmdEditClick);
    connect(cmdClose, &QPushButton::clicked, this, &TCNCRef::close);
    richeditRef->installEventFilter(this);
}

// Covers destruction without a close event, such as by the parent. The comparison matters because
// deletion after closing is deferred: CNCRef may by then point to a newer dialog.
TCNCRef::~TCNCRef()
{
    if (CNCRef == this)
        CNCRef = nullptr;
}

// Returns an empty string when there is no roaming folder. Whether the file exists is left to the
// callers to test.
std::string TCNCRef::ReferenceFilePath()
{
    const std::string roaming = platform::roamingAppDataDir();
    return roaming.empty() ? std::string() : platform::joinPath(roaming, "tessik/tessik Reference File.rtf");
}

std::string TCNCRef::KeyPath() const { return frame_.regData->GetKeyPath() + "\\CNCRef"; }

void TCNCRef::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Runs its work once, though showEvent calls it at each show; a second run would put back the
// saved position and history over the current ones.
void TCNCRef::FormShow()
{
    if (shown_)
        return;
    shown_ = true;
    file_ = ReferenceFilePath();
    TranslateControlText(cmdClose, 300);
    TranslateControlText(cmdEdit, 345);
    TranslateControlText(this, 1350);
    // The English tooltips from the constructor stay where the language has no text of its own.
    if (HasLangText(1351))
        cmdRefresh->setToolTip(FromUtf8(GetLangText(1351)));
    if (HasLangText(1352))
        cmdEdit->setToolTip(FromUtf8(GetLangText(1352)));
    if (HasLangText(1353))
        cmdSearchAgain->setToolTip(FromUtf8(GetLangText(1353)));

    // Without the file no settings are read. closeEvent makes the same test, so a file still
    // missing then does not cause the stored history to be replaced by an empty list.
    if (file_.empty() || !PathExists(file_)) {
        richeditRef->append(LangTextOrQ(1354, QStringLiteral("Reference file not found")));
        mruEditSearchArg->setEnabled(false);
        return;
    }
    platform::Registry& reg = frame_.regData->GetRegistry();
    const std::string key = KeyPath();
    if (reg.KeyExists(key)) {
        // -12345678 stands for "no saved position". Negative values in general can't do so, as a
        // screen left of the main one has negative coordinates.
        const int32_t left = reg.ReadDword(key, "L").value_or(-12345678);
        if (left != -12345678) {
            QPoint at(left, reg.ReadDword(key, "T").value_or(211));
            // The saved point may lie on a screen that is no longer connected.
            if (!QGuiApplication::screenAt(at))
                at = QPoint(50, 50);
            platform::placeWindow(*this, at, &frame_);
        }
        const std::string mru = reg.ReadString(key, "MRU").value_or(std::string());
        if (!mru.empty()) {
            std::vector<std::string> entries;
            // The registry holds the history as one comma text in code page 1252, while the
            // entries here are UTF-8; closeEvent converts the other way.
            for (const std::string& e : CommaText::Split(mru))
                entries.push_back(platform::toUtf8(platform::fromCp1252(e)));
            SetEntries(entries);
        }
    }
    // Must follow the restoring of the history, since true passes the entries now in the box on as
    // the start of the list.
    CollectSearchTerms(true);
    if (mruEditSearchArg->count() > 0)
        mruEditSearchArg->setCurrentIndex(0);
}

// Reloads text and terms from file_. A file that can't be opened gives an empty string to the
// reader. The call with leading :: goes to the free function; without it the name would mean this
// method.
void TCNCRef::CollectSearchTerms(bool keepHistory)
{
    std::vector<std::string> terms = keepHistory ? Entries() : std::vector<std::string>();
    std::ifstream in(file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::vector<rtf::Paragraph> lines = rtf::Read(bytes.str());
    ::CollectSearchTerms(lines, terms);
    richeditRef->clear();
    QTextCursor cursor(richeditRef->document());
    Insert(cursor, lines);
    // Inserting moves the view's caret along with the text, so it is put back to the top, where
    // the next search begins.
    richeditRef->moveCursor(QTextCursor::Start);
    SetEntries(terms);
}

void TCNCRef::SetEntries(const std::vector<std::string>& entries)
{
    // clear() empties the edit field and the first addItem fills it again, so the typed text is
    // saved here and put back after the loop.
    const QString text = mruEditSearchArg->currentText();
    mruEditSearchArg->clear();
    for (const std::string& e : entries)
        if (mruEditSearchArg->count() < 25)
            mruEditSearchArg->addItem(FromUtf8(e));
    mruEditSearchArg->setEditText(text);
    mruEditSearchArg->setEnabled(mruEditSearchArg->count() > 0);
}

std::vector<std::string> TCNCRef::Entries() const
{
    std::vector<std::string> out;
    for (int i = 0; i < mruEditSearchArg->count(); ++i)
        out.push_back(platform::toUtf8(mruEditSearchArg->itemText(i)));
    return out;
}

// Looks for the box's text from a character position on, ignoring case, and returns false on an
// empty text or no hit, leaving caret and focus alone. A hit lies within one paragraph, as
// QTextDocument::find does not match across blocks.
bool TCNCRef::Find(int from)
{
    const QString text = mruEditSearchArg->currentText();
    if (text.isEmpty())
        return false;
    const QTextCursor hit = richeditRef->document()->find(text, from);
    if (hit.isNull())
        return false;
    // The keys stay in the search box, its text selected: the next term typed replaces it.
    mruEditSearchArg->setFocus();
    mruEditSearchArg->lineEdit()->selectAll();
    QTextCursor caret(richeditRef->document());
    // Only the start of the hit is marked, without selecting it; cmdSearchAgainClick counts on
    // this position.
    caret.setPosition(hit.selectionStart());
    richeditRef->setTextCursor(caret);
    // The hit's line becomes the first line shown, as far as the text allows.
    const QRectF block = richeditRef->document()->documentLayout()->blockBoundingRect(caret.block());
    // Must come after setTextCursor, which scrolls by itself to make the caret visible.
    richeditRef->verticalScrollBar()->setValue(static_cast<int>(block.top()));
    return true;
}

void TCNCRef::mruEditSearchArgClick()
{
    // An entered text joins the history (first, once).
    const QString text = mruEditSearchArg->currentText();
    if (!text.isEmpty()) {
        // The match ignores case. With "G81" at index 3, typing "g81" removes the old entry and
        // puts the new spelling at index 0; at -1 there is nothing to remove, and at 0 the list
        // stays as it is.
        const int at = mruEditSearchArg->findText(text, Qt::MatchFixedString);
        if (at != 0) {
            if (at > 0)
                mruEditSearchArg->removeItem(at);
            mruEditSearchArg->insertItem(0, text);
            mruEditSearchArg->setCurrentIndex(0);
        }
    }
    Find(0);
}

void TCNCRef::cmdSearchAgainClick()
{
    // One past the caret, or the same hit would be found again: a hit at 120 continues from 121.
    // When nothing follows, the search wraps to the top.
    if (!Find(richeditRef->textCursor().position() + 1))
        Find(0);
}

// Passing false drops the history, leaving the terms collected from the file.
void TCNCRef::cmdRefreshClick() { CollectSearchTerms(false); }

void TCNCRef::cmdEditClick()
{
    // Changes made in the other program show here only after Reload.
    if (!platform::openWithDesktop(file_))
        platform::prompter().error(frame_.msgCaption, "No program is set up to open the reference file:\n" + file_);
}

// Closes on Escape while the text has the focus. Returning after close() works because Qt defers
// the deletion.
bool TCNCRef::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == richeditRef && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Sends Escape through closeEvent, where the settings are saved.
void TCNCRef::reject() { close(); }

void TCNCRef::closeEvent(QCloseEvent* e)
{
    // closed_ keeps a repeated close event from saving twice; shown_ keeps a dialog that never
    // loaded its history from overwriting it.
    if (!closed_ && shown_ && !file_.empty() && PathExists(file_)) {
        closed_ = true;
        platform::Registry& reg = frame_.regData->GetRegistry();
        const std::string key = KeyPath();
        if (reg.OpenKey(key, true)) {
            std::vector<std::string> entries;
            for (const std::string& s : Entries())
                entries.push_back(platform::toCp1252(FromUtf8(s)));
            reg.WriteString(key, "MRU", CommaText::Join(entries));
            // Where its frame is now: Qt's own copy of the frame margins can
            // lag behind the window manager's.
            const QPoint at = platform::framePosition(*this);
            reg.WriteDword(key, "L", at.x());
            reg.WriteDword(key, "T", at.y());
        }
    }
    // Cleared now, not just in the destructor, which runs later.
    if (CNCRef == this)
        CNCRef = nullptr;
    // Not passed on to QDialog::closeEvent, which calls reject() and would so come back to
    // close().
    e->accept();
}
