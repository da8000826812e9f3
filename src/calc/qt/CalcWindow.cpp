#include "calc/qt/CalcWindow.h"

#include "calc/CalcFormat.h"
#include "calc/qt/CalcHost.h"
#include "ncwords/Geometry.h"
#include "platform/LangText.h"
#include "platform/qt/WindowPlacement.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QFontMetricsF>
#include <QFrame>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

CalcWindow::CalcWindow(CalcHost& host, QWidget* owner) : QDialog(owner), host_(host)
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
}

char CalcWindow::decimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    if (sep.size() == 1 && sep[0].unicode() < 0x80)
        return static_cast<char>(sep[0].unicode());
    return '.';
}

bool CalcWindow::readNumber(const QString& text, double& value)
{
    // Typed with the user's separator; pasted text may have '.' instead.
    const std::string t = text.toStdString();
    return calc::parseNumber(t, decimalSeparator(), value) || calc::parseNumber(t, '.', value);
}

QString CalcWindow::shown(std::string text)
{
    FixDecimalSeparator(text, decimalSeparator());
    return QString::fromStdString(text);
}

QString CalcWindow::langText(int n, const char* english)
{
    if (LangLoaded() && HasLangText(n))
        return QString::fromStdString(GetLangText(n));
    return QString::fromUtf8(english);
}

void CalcWindow::applyLangText(int n, QWidget* widget)
{
    if (!LangLoaded() || !HasLangText(n) || !widget)
        return;
    const QString text = QString::fromStdString(GetLangText(n));
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(widget))
        l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(widget))
        g->setTitle(text);
    else
        widget->setWindowTitle(text);
}

void CalcWindow::reject() { close(); }

namespace {

// Line height of the font the windows' places and sizes are drawn for.
constexpr double kDesignTextHeight = 15.0;

// The texts that have to show whole: labels on one line and buttons.
bool HoldsText(const QWidget* w)
{
    if (w->isHidden())
        return false;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    return false;
}

// The size a text box needs to show its text whole. A push button's own
// size hint has a minimum width that its text does not need.
QSize Needed(const QWidget* w)
{
    QSize need = w->sizeHint();
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        const int margins = 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        int width = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + margins;
        if (!b->icon().isNull())
            width += b->iconSize().width() + 4;
        need.setWidth(width);
    }
    return need;
}

bool ManagedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return !parent || (parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(w)) >= 0);
}

// Widens a text box whose text does not fit into the free room beside it
// (to the right first, to the left for a right-aligned label), and makes it
// as tall as its text where the room below allows.
void Fit(QWidget* w)
{
    if (ManagedByLayout(w))
        return;
    QWidget* parent = w->parentWidget();
    const QSize need = Needed(w);
    QRect r = w->geometry();
    if (need.width() <= r.width() && need.height() <= r.height())
        return;
    int leftRoom = r.left(), rightRoom = parent->width() - 1 - r.right(), belowRoom = parent->height() - 1 - r.bottom();
    for (QWidget* s : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (s == w || s->isHidden())
            continue;
        const QRect o = s->geometry();
        if (o.bottom() >= r.top() && o.top() <= r.bottom()) {  // beside it
            if (o.left() > r.right())
                rightRoom = std::min(rightRoom, o.left() - r.right() - 2);
            else if (o.right() < r.left())
                leftRoom = std::min(leftRoom, r.left() - o.right() - 2);
        }
        if (o.right() >= r.left() && o.left() <= r.right() && o.top() > r.bottom())  // below it
            belowRoom = std::min(belowRoom, o.top() - r.bottom() - 1);
    }
    int missing = need.width() - r.width();
    const auto* label = qobject_cast<const QLabel*>(w);
    const bool rightAligned = label && (label->alignment() & Qt::AlignRight);
    const bool centred = label && (label->alignment() & Qt::AlignHCenter);
    if (missing > 0) {
        if (centred) {
            const int each = std::min({(missing + 1) / 2, std::max(0, leftRoom), std::max(0, rightRoom)});
            r.adjust(-each, 0, each, 0);
            missing -= 2 * each;
        }
        for (int side = 0; side < 2 && missing > 0; ++side) {
            const bool toLeft = (side == 0) == rightAligned;
            const int take = std::min(missing, std::max(0, toLeft ? leftRoom : rightRoom));
            if (toLeft)
                r.setLeft(r.left() - take);
            else
                r.setRight(r.right() + take);
            missing -= take;
        }
    }
    if (need.height() > r.height())
        r.setBottom(r.bottom() + std::min(need.height() - r.height(), std::max(0, belowRoom)));
    w->setGeometry(r);
}

// Boxes whose children stand at places of their own (not the insides of
// composite controls, which place their parts themselves).
bool PlacesChildren(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w);
}

QRect Scaled(const QRect& r, double s)
{
    return QRect(qRound(r.x() * s), qRound(r.y() * s), int(std::ceil(r.width() * s)), int(std::ceil(r.height() * s)));
}

// Moves and sizes every placed child of `box`, at any depth, by the factor s.
void ScalePlaces(QWidget* box, double s)
{
    for (QWidget* c : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow())
            continue;
        if (!ManagedByLayout(c))
            c->setGeometry(Scaled(c->geometry(), s));
        if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            for (int i = 0; i < tabs->count(); ++i)
                ScalePlaces(tabs->widget(i), s);
        } else if (PlacesChildren(c)) {
            ScalePlaces(c, s);
        }
    }
}

// Gives the pages of every tab box the size of the shown one: pages not
// shown yet have no size of their own.
void SizePages(QWidget* window)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (QWidget* shown = tabs->currentWidget())
            for (int i = 0; i < tabs->count(); ++i)
                tabs->widget(i)->resize(shown->size());
}

} // namespace

void CalcWindow::fitTexts()
{
    const QList<QWidget*> all = findChildren<QWidget*>();
    SizePages(this);
    for (QWidget* w : all)
        if (HoldsText(w))
            Fit(w);
    // Texts that still do not fit, or a font larger than the one the places
    // were drawn for: the whole window grows with them.
    double s = QFontMetricsF(font()).height() / kDesignTextHeight;
    for (QWidget* w : all)
        if (HoldsText(w) && !ManagedByLayout(w) && w->width() > 0)
            s = std::max(s, double(Needed(w).width()) / w->width());
    s = std::min(s, 3.0);
    if (s <= 1.0)
        return;
    const QSize size = Scaled(QRect(QPoint(), this->size()), s).size();
    if (minimumSize() == maximumSize())
        setFixedSize(size);
    else
        resize(size);
    ScalePlaces(this, s);
    SizePages(this);
    for (QWidget* w : all)
        if (HoldsText(w))
            Fit(w);
}

void CalcWindow::showEvent(QShowEvent* e)
{
    if (!placed_) {
        placed_ = true;
        fitTexts();
        const QPoint p = host_.dialogPos();
        if (p.x() != CalcHost::kNeverPlaced)
            platform::placeWindow(*this, p);
    }
    QDialog::showEvent(e);
}

void CalcWindow::closeEvent(QCloseEvent* e)
{
    host_.setDialogPos(platform::framePosition(*this));
    // Not QDialog's handler: it would call reject(), which closes again.
    e->accept();
}

