/*
 * Shows one line of text as three rows, with each character's two hex digits standing above it.
 * Open returns the existing window or creates and places one, ShowLine refills the labels, and
 * resizeEvent stacks them around the middle. HexSingle is set by the constructor and cleared by
 * the destructor, so it follows the life of the window.
 */
#include "editor/frmHexS.h"

#include <QKeyEvent>
#include <QLabel>

#include "editor/CharCodes.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"

THexSingle* HexSingle = nullptr;

THexSingle* THexSingle::Open(QWidget* owner)
{
  if (HexSingle)
    return HexSingle;
  auto* form = new THexSingle(owner);
  // At the lower right of the program's window, above its status bar: on the
  // program's screen and clear of the menus and of most of the text.
  if (owner) {
    const QRect over = owner->window()->frameGeometry();
    // size() leaves out the frame, so its margins are added first. With the owner's right edge at
    // 1000 and an outer width of 316, the window starts at x = 660.
    const QSize outer = form->size().grownBy(platform::frameMargins(*form));
    platform::placeWindow(*form, QPoint(over.right() - outer.width() - 24, over.bottom() - outer.height() - 40),
                          owner->window());
  }
  form->show();
  return form;
}

// A tool window: above its own frame, not above the program's other windows.
THexSingle::THexSingle(QWidget* owner) : QWidget(owner, Qt::Tool)
{
  HexSingle = this;
  setObjectName(QStringLiteral("HexSingle"));
  // Closing deletes the object, so callers must not keep its pointer beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Show Hex"));
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumHeight(kMaxHeight);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  // The loop goes over the addresses of the members so that it can create the labels. Plain text
  // keeps a line with tags in it from being shown as markup.
  for (QLabel** label : {&lblHex1, &lblHex2, &lblHex3}) {
    *label = new QLabel(QStringLiteral("-----"), this);
    (*label)->setFont(font);
    (*label)->setTextFormat(Qt::PlainText);
  }
  lblHex1->setObjectName(QStringLiteral("lblHex1"));
  lblHex2->setObjectName(QStringLiteral("lblHex2"));
  lblHex3->setObjectName(QStringLiteral("lblHex3"));
  resize(300, 90);
}

THexSingle::~THexSingle()
{
  if (HexSingle == this)
    HexSingle = nullptr;
}

void THexSingle::ShowLine(const QString& caption, std::string_view line)
{
  setWindowTitle(caption);
  const HexLines hex = MakeHexLines(line);
  lblHex1->setText(QString::fromLatin1(hex.high.data(), static_cast<qsizetype>(hex.high.size())));
  lblHex2->setText(QString::fromLatin1(hex.low.data(), static_cast<qsizetype>(hex.low.size())));
  lblHex3->setText(platform::fromCp1252(hex.chars));
}

void THexSingle::keyPressEvent(QKeyEvent* e)
{
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void THexSingle::resizeEvent(QResizeEvent* e)
{
  QWidget::resizeEvent(e);
  const int w = width() - 1;
  const int h = lblHex2->sizeHint().height();
  for (QLabel* label : {lblHex1, lblHex2, lblHex3})
    label->resize(w, h);
  // At height 90 with labels 16 high, the middle row starts at 37, the upper at 17 and the lower
  // at 57, which leaves gaps of 4.
  const int top2 = height() / 2 - h / 2;
  lblHex2->move(0, top2);
  lblHex1->move(0, top2 - 4 - h);
  lblHex3->move(0, top2 + h + 4);
}
