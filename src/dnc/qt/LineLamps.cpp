/*
 * Keeps a row of captioned lamps and colours each one for lit, unlit or idle. SetLit takes the
 * state changes, and ShowIdle resets the whole row. When a lamp is switched off too soon, its own
 * single-shot timer finishes the job later through Find and Show. All colouring goes through Show,
 * which does nothing when the state is unchanged.
 */
#include "dnc/qt/LineLamps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

LineLamps::LineLamps(QWidget* parent, const char* name, std::initializer_list<Spec> lamps) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    clock_.start();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    const QSize size(fontMetrics().horizontalAdvance(QStringLiteral("DSR")) + 16, fontMetrics().height() + 2);
    lamps_.reserve(lamps.size());
    for (const Spec& spec : lamps) {
        Item& item = lamps_.emplace_back();
        item.label = new QLabel(QString::fromLatin1(spec.caption), this);
        item.label->setObjectName(QString::fromLatin1(spec.name));
        item.label->setAlignment(Qt::AlignCenter);
        item.label->setFixedSize(size);
        item.hold = new QTimer(item.label);
        item.hold->setSingleShot(true);
        // The item is looked up by its label because an Item pointer would hold only as long as
        // the vector never moves its elements.
        connect(item.hold, &QTimer::timeout, item.label, [this, label = item.label] {
            if (Item* held = Find(label))
                Show(*held, Shown::Off);
        });
        row->addWidget(item.label);
    }
    // Items start as Off, so this call is a real change and gives them their first style sheet.
    ShowIdle();
    setFixedSize(sizeHint());
}

LineLamps::Item* LineLamps::Find(QLabel* lamp)
{
    for (Item& item : lamps_)
        if (item.label == lamp)
            return &item;
    return nullptr;
}

void LineLamps::Show(Item& item, Shown shown)
{
    if (item.shown == shown)
        return;
    item.shown = shown;
    const char* colour = shown == Shown::On ? "yellow" : shown == Shown::Off ? "red" : "#c8c8c8";
    item.label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid #606060; "
                                             "border-radius: 4px; }")
                                  .arg(QLatin1String(colour)));
    item.label->setProperty("lit", shown == Shown::On);
}

void LineLamps::SetLit(QLabel* lamp, bool lit)
{
    Item* item = Find(lamp);
    if (!item)
        return;
    if (lit) {
        item->hold->stop();
        // Relighting during the hold keeps the old litAt. Lit at 1000 and switched off at 1040, a
        // lamp holds for 110 ms more.
        if (item->shown != Shown::On)
            item->litAt = clock_.elapsed();
        Show(*item, Shown::On);
        return;
    }
    if (item->hold->isActive())
        return; // goes out when it has been seen
    const qint64 seen = clock_.elapsed() - item->litAt;
    if (item->shown == Shown::On && seen < kMinLitMs)
        item->hold->start(static_cast<int>(kMinLitMs - seen));
    else
        Show(*item, Shown::Off);
}

void LineLamps::ShowIdle()
{
    for (Item& item : lamps_) {
        // A hold left running would turn the grey lamp red.
        item.hold->stop();
        Show(item, Shown::Idle);
    }
}
